/*
 * Checks what a newly built PackageManager holds: the native groups of a game, the packages, maps,
 * saves and settings found in a folder, the missing files that stop the set-up, and the
 * process-wide tables. Most tests lay out a FakeGameFolder, pass it to BuildManager and read the
 * result through Files(), Config() and PackageFiles. The folder has to be complete before
 * BuildManager runs, because the tests look at what construction found there. The test of the
 * tables instead builds two managers from one MiniGame, so that their lifetimes overlap.
 */
#include "Native/NativeGroups.h"
#include "Package/PackageManagerTestSupport.h"

#include "Support/MiniGame.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "VM/NativeFunc.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{
	// Keeps the order in which GameNativeGroups returns the groups, so that a test can check
	// positions as well as presence.
	std::vector<std::string> GroupNames(const GameLaunchInfo& info, const std::filesystem::path& systemFolder)
	{
		std::vector<std::string> names;
		for (const NativeGroup& group : GameNativeGroups(info, systemFolder))
			names.push_back(group.ClassName);
		return names;
	}

	// Engine and build are set apart from each other, so that a case can make the two disagree.
	GameLaunchInfo Launch(const std::string& game, int engine, int build)
	{
		GameLaunchInfo info;
		info.GameName = game;
		info.EngineVersion = engine;
		info.BuildVersion = build;
		return info;
	}

	bool Has(const std::vector<std::string>& names, const std::string& name)
	{
		return std::find(names.begin(), names.end(), name) != names.end();
	}
}

TEST(PackageManagerConstructionTest, NativeGroupsFollowTheGameAndTheBuildsOwnVersion)
{
	// The folder starts without an RMusicPlayer.u entry, so the counts in the table leave out the
	// music group until the test creates that entry.
	TempFolder empty;
	struct Case
	{
		const char* Game;
		int Engine;
		int Build;
		size_t Count;
		const char* Last;
	};
	// The two Unreal rows swap 226 and 227: build 226 gives 21 groups and build 227 gives 24,
	// whatever the engine number says.
	const Case cases[] = {
		{ "UnrealTournament", 436, 436, 19, "UdpLink" },
		{ "Rune", 107, 107, 19, "UdpLink" },
		{ "Unreal", 227, 226, 21, "PawnPathNodeIterator" }, // the command line's 227 does not count
		{ "Unreal", 226, 227, 24, "Projector" },
		{ "DeusEx", 1112, 1112, 59, "Window" },
		{ "deusex", 1112, 1112, 19, "UdpLink" },              // game names compare exactly
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + " " + std::to_string(c.Build));
		std::vector<std::string> names = GroupNames(Launch(c.Game, c.Engine, c.Build), empty.Root);
		// A wrong count ends the test here, because front(), back() and the ninth element below
		// are read without a check of their own.
		ASSERT_EQ(names.size(), c.Count);
		EXPECT_EQ(names.front(), "Actor");
		EXPECT_EQ(names[8], "Object");
		EXPECT_EQ(names.back(), c.Last);
		EXPECT_FALSE(Has(names, "RMusic_Player"));
	}

	// The music player group comes with an entry of that name, whatever its type.
	std::filesystem::create_directories(empty.Root / "RMusicPlayer.u");
	std::vector<std::string> withMusic = GroupNames(Launch("DeusEx", 1112, 1112), empty.Root);
	// The 59 groups of the DeusEx row plus one, which is added behind Window.
	EXPECT_EQ(withMusic.size(), 60u);
	EXPECT_EQ(withMusic.back(), "RMusic_Player");
}

TEST(PackageManagerConstructionTest, BuildsFromAGameFolder)
{
	FakeGameFolder game;
	BuildMiniCore().Save(game.Path("System/Core.u"));
	ScriptPackageBuilder().Save(game.Path("Textures/Rocks.utx"));
	ScriptPackageBuilder().Save(game.Path("Maps/DM-Deck16.unr"));
	game.Write("Maps/Notes.txt", "not a map");

	auto packages = BuildManager(game);
	// Transient is present without a file behind it, hence the empty path, and it is not counted
	// in PackageFiles below.
	Package* transient = packages->GetPackage(NameString("Transient"));
	ASSERT_NE(transient, nullptr);
	EXPECT_EQ(transient->Path, "");
	// The test itself writes Core, Rocks and the map; the other three come with FakeGameFolder.
	// Notes.txt matches no search path and adds nothing.
	EXPECT_EQ(packages->PackageFiles.size(), 6u); // Core, Engine, Fire, IpDrv, Rocks and the map, all through the search paths
	// The file is Rocks.utx, so finding it as "rocks" shows that package names compare without
	// regard to letter case.
	EXPECT_EQ(packages->PackageFiles.count(NameString("rocks")), 1u);
	EXPECT_EQ(packages->Files().MapFolders.size(), 1u);
	// DM-Deck16.unr and Notes.txt. A reader of this list cannot take each entry for a map.
	EXPECT_EQ(packages->Files().MapFileNames.size(), 2u); // every file of a map folder counts
	// The manager stores the folder with the ".." already folded away, so the expected path is
	// normalised before the comparison.
	EXPECT_EQ(packages->SaveFolder, (game.System / "../Save").lexically_normal());
	EXPECT_EQ(packages->Files().MapExtension, "unr");
	EXPECT_EQ(packages->Config().Language, "int");
	ASSERT_NE(packages->FindClass(NameString("Core.Object")), nullptr);
}

TEST(PackageManagerConstructionTest, MissingFoldersAreEmpty)
{
	// Map, save and localisation folders that do not exist hold nothing; they do not end the set-up.
	for (const char* game : { "UnrealTournament", "DeusEx" })
	{
		SCOPED_TRACE(game);
		// DeusEx is the game that reads save information, and 469 with a last argument of 4 is the
		// one that looks for localised folders, so the two cases reach different folder scans.
		FakeGameFolder folder(game, game == std::string("DeusEx") ? 1112 : 469, -1, 4);
		folder.Remove("Maps");
		folder.Remove("Save");
		auto packages = BuildManager(folder);
		EXPECT_TRUE(packages->Files().MapFileNames.empty());
		EXPECT_EQ(packages->Files().SaveInfoCount(), 0u);
		EXPECT_EQ(packages->Files().GetSavePackage(0), nullptr);
	}
}

TEST(PackageManagerConstructionTest, DeusExReadsTheSaveInformationOfEachSaveFolder)
{
	FakeGameFolder game("DeusEx", 1112);
	game.WritePackage("Save/Save0001/SaveInfo.usa", ScriptPackageBuilder().B);
	game.MakeFolder("Save/Save0002");                    // no save information
	game.Write("Save/Save0003/SaveInfo.usa", "garbage"); // damaged
	game.Write("Save/Save0004", "a file, not a folder");
	game.WritePackage("Save/Save0005/SaveInfo.usa", ScriptPackageBuilder().B);

	// The log is shared by the whole process. Remembering its length keeps lines of earlier tests
	// from satisfying the check below.
	size_t logStart = Logger::Get().Lines.size();
	auto packages = BuildManager(game);
	// Save0001 and Save0005 remain. The other three entries are passed over one by one, so a bad
	// one does not hide the good one that follows it.
	EXPECT_EQ(packages->Files().SaveInfoCount(), 2u);
	// The package is named after its save folder, not after SaveInfo.usa, and keeps the folder's
	// letter case although the lookup ignores it.
	Package* info = packages->Files().FindSaveInfo(NameString("save0001"));
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->Name.ToString(), "Save0001");
	EXPECT_EQ(packages->Files().FindSaveInfo(NameString("Save0003")), nullptr);
	EXPECT_TRUE(LoggedSince(logStart, "Skipping save information")) << "the damaged file is logged";
	packages->Files().RemoveSaveInfo(NameString("Save0001"));
	EXPECT_EQ(packages->Files().FindSaveInfo(NameString("Save0001")), nullptr);
	EXPECT_NE(packages->Files().FindSaveInfo(NameString("Save0005")), nullptr);

	// Only the game named exactly DeusEx has save information.
	FakeGameFolder other("deusex", 1112);
	other.WritePackage("Save/Save0001/SaveInfo.usa", ScriptPackageBuilder().B);
	EXPECT_EQ(BuildManager(other)->Files().SaveInfoCount(), 0u);
}

TEST(PackageManagerConstructionTest, MissingDefaultsEndTheSetUp)
{
	FakeGameFolder noDefault;
	noDefault.Remove("System/Default.ini");
	// Comparing the whole message pins the path too, so an error about another file would not
	// pass.
	EXPECT_EQ(ErrorOf([&] { BuildManager(noDefault); }), "Could not open " + noDefault.Path("System/Default.ini"));

	FakeGameFolder noDefUser;
	noDefUser.Remove("System/DefUser.ini");
	EXPECT_EQ(ErrorOf([&] { BuildManager(noDefUser); }), "Could not open " + noDefUser.Path("System/DefUser.ini"));

	// Old engines have no default user ini.
	FakeGameFolder old("Unreal", 200);
	old.Remove("System/DefUser.ini");
	// The set-up succeeds and the pointer stays null, so code that reads the default user ini has
	// to allow for that.
	EXPECT_EQ(BuildManager(old)->Config().DefaultUserIni, nullptr);
}

TEST(PackageManagerConstructionTest, BuildingWritesNothingAndSavingOnlyTheCopies)
{
	FakeGameFolder game;
	BuildMiniCore().Save(game.Path("System/Core.u"));
	game.WriteIni("Extra.ini", "; hand-written\n[Section]\nKey=Old\n");
	// Taken after the last write of the test, so a later difference comes from the manager.
	std::map<std::string, std::string> before = game.Snapshot();

	auto packages = BuildManager(game);
	// Opens Extra.ini, which brings files opened on first use under the same check that reading
	// leaves the disk alone.
	packages->Config().GetIniValue(NameString("Extra"), NameString("Section"), NameString("Key"));
	EXPECT_EQ(game.Snapshot(), before);

	packages->Config().SetIniValue(NameString("UnrealTournament"), NameString("URL"), NameString("Map"), "Index.unr");
	packages->Config().SetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString("Name"), "Someone");
	packages->Config().SaveAllIniFiles();
	std::map<std::string, std::string> after = game.Snapshot();
	for (const auto& [path, bytes] : before)
		EXPECT_EQ(after[path], bytes) << path;
	// The two new files are the VE- copies of the system and user ini. Extra.ini was opened but
	// not changed, so no copy of it appears.
	EXPECT_EQ(after.size(), before.size() + 2);
	EXPECT_NE(after["System/VE-UnrealTournament.ini"].find("Map=Index.unr"), std::string::npos);
	EXPECT_NE(after["System/VE-User.ini"].find("Name=Someone"), std::string::npos);
}

// The process-wide tables (natives, functions by index, property offsets) are the last manager's, and go
// with it; a manager that has lost them leaves them alone.
TEST(PackageManagerConstructionTest, TheLastManagerHoldsTheProcessTablesAndTakesThemAlong)
{
	MiniGame game;
	auto first = std::make_unique<PackageManager>(game.Info);
	EXPECT_EQ(PackageManager::TablesOwner(), first.get());
	ASSERT_NE(first->FindClass(NameString("Engine.Actor")), nullptr);
	first->FindClass(NameString("Engine.Actor"))->LoadNow();

	auto second = std::make_unique<PackageManager>(game.Info);
	EXPECT_EQ(PackageManager::TablesOwner(), second.get());
	// Loads Actor under the second manager as well, so that the offsets checked below belong to
	// the owner that stays.
	second->FindClass(NameString("Engine.Actor"))->LoadNow();
	// The older manager goes while the newer one owns the tables. Its destructor has to leave them
	// alone, or the living manager would lose its natives and offsets.
	first.reset();
	EXPECT_EQ(PackageManager::TablesOwner(), second.get());
	// An offset of all one bits stands for "not set", the state it must return to once the owner
	// is gone.
	EXPECT_NE(PropOffsets_Actor.Location.DataOffset, ~size_t(0));
	EXPECT_FALSE(NativeFunctions::Registrations().empty());
	// Slots of this table can be null, so one filled slot is looked for instead of a non-empty
	// table.
	EXPECT_TRUE(std::any_of(NativeFunctions::FunctionsByIndex().begin(), NativeFunctions::FunctionsByIndex().end(),
		[](UFunction* func) { return func != nullptr; }));

	second.reset();
	EXPECT_EQ(PackageManager::TablesOwner(), nullptr);
	EXPECT_EQ(PropOffsets_Actor.Location.DataOffset, ~size_t(0));
	EXPECT_TRUE(NativeFunctions::Registrations().empty());
	EXPECT_TRUE(NativeFunctions::FunctionsByIndex().empty());
}
