/*
 * Covers how names turn into paths: the package search paths of the system ini, map requests, save
 * slots and movies. The tests save empty packages at chosen places, build a manager and compare
 * what it finds, relative to the game's root. Failures differ by kind, and callers depend on that:
 * a map that cannot be opened raises, a save answers null and a movie an empty path.
 */
#include "Package/PackageManagerTestSupport.h"

#include <algorithm>

namespace
{
	void SaveEmpty(const FakeGameFolder& game, const std::string& relative)
	{
		game.WritePackage(relative, ScriptPackageBuilder().B);
	}

	// Works on the text of the path only and returns forward slashes, so the expected strings hold
	// on each platform and keep the letter case of the file found.
	std::string RelativePath(const FakeGameFolder& game, const std::string& path)
	{
		return std::filesystem::path(path).lexically_relative(game.Root).generic_string();
	}
}

TEST(PackageManagerPathsTest, SearchPathsFollowTheEngineVersion)
{
	// One text serves all engines, with indexed and repeated keys side by side. Index 1 is left
	// out, so finding B at index 2 shows that a gap does not end the list.
	const std::string indexed = "[Core.System]\nPaths[0]=..\\A\\*.u\nPaths[2]=../B/*.u\nPaths[3]=../System/*.u\nPaths[16]=../C/*.u\n"
		"Paths=../D/*.u\nPaths=../System/*.u\n";
	struct Case
	{
		const char* Game;
		int Engine;
		std::vector<std::string> Found;
	};
	const Case cases[] = {
		{ "Unreal", 200, { "A", "B" } }, // indexed keys 0 to 15 only
		{ "Rune", 107, { "D" } },        // Rune always reads the repeated key
		{ "Unreal", 226, { "D" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + " " + std::to_string(c.Engine));
		FakeGameFolder game(c.Game, c.Engine);
		game.WriteIni(c.Game + std::string(".ini"), indexed);
		// Each folder gets one package named after it, such as A/InA.u, so a name that is found
		// tells which search path was read.
		for (const char* folder : { "A", "B", "C", "D" })
			SaveEmpty(game, folder + std::string("/In") + folder + ".u");
		std::vector<std::string> found;
		for (NameString name : BuildManager(game)->GetPackageNames())
		{
			// The prefix sets the test's own packages apart from those that FakeGameFolder brings
			// along.
			if (name.ToString().substr(0, 2) == "In")
				found.push_back(name.ToString().substr(2));
		}
		std::sort(found.begin(), found.end());
		EXPECT_EQ(found, c.Found);
	}
}

TEST(PackageManagerPathsTest, EarlierPathsAndLocalisedFilesWin)
{
	FakeGameFolder game;
	// The added line follows the standard paths, so System is searched before Extra.
	game.WriteIni("UnrealTournament.ini", FakeGameFolder::StandardSystemIni("unr", "det") + "Paths=../Extra/*.u\n");
	SaveEmpty(game, "System/Shared.u");
	SaveEmpty(game, "Extra/shared.u");
	SaveEmpty(game, "Extra/Other.u");
	SaveEmpty(game, "Extra/Other.det_u");
	SaveEmpty(game, "Extra/Upper.U");
	auto packages = BuildManager(game);
	// Shared.u and shared.u are one name to the manager, and the path listed first keeps it.
	EXPECT_EQ(RelativePath(game, packages->PackageFiles[NameString("SHARED")]), "System/Shared.u");
	// Within one folder the file for the current language, det, is taken before the plain .u file.
	EXPECT_EQ(RelativePath(game, packages->PackageFiles[NameString("Other")]), "Extra/Other.det_u");
	// The pattern *.u compares the extension exactly, so Upper.U is not picked up.
	EXPECT_EQ(packages->PackageFiles.count(NameString("Upper")), 0u);
}

TEST(PackageManagerPathsTest, LanguagePathsJoinForTheirBuilds)
{
	for (int sub : { 3, 4 })
	{
		SCOPED_TRACE(sub);
		FakeGameFolder game("UnrealTournament", 469, 469, sub);
		game.WriteIni("UnrealTournament.ini", FakeGameFolder::StandardSystemIni("unr", "det") + "LangPaths=../Lang/<lang>/*.<lang>\n");
		SaveEmpty(game, "Lang/det/Speech.det");
		EXPECT_EQ(BuildManager(game)->PackageFiles.count(NameString("Speech")), sub > 3 ? 1u : 0u);
	}
}

TEST(PackageManagerPathsTest, MapRequestsResolveInsideTheMapFolders)
{
	FakeGameFolder game;
	SaveEmpty(game, "Maps/DM-Deck16.unr");
	SaveEmpty(game, "Maps/Sub/CTF-Face.unr");
	SaveEmpty(game, "Maps/Sub/Deeper.unr");
	auto packages = BuildManager(game);
	struct Case
	{
		const char* Request;
		const char* Name;
		const char* File;
	};
	const Case cases[] = {
		{ "DM-Deck16", "DM-Deck16", "Maps/DM-Deck16.unr" },
		{ "dm-deck16.unr", "DM-Deck16", "Maps/DM-Deck16.unr" }, // the file's own letter case
		{ "..\\Maps\\DM-Deck16", "DM-Deck16", "Maps/DM-Deck16.unr" },
		{ "Elsewhere/DM-Deck16", "DM-Deck16", "Maps/DM-Deck16.unr" }, // the map folders are searched by file name
		{ "Sub\\CTF-Face", "CTF-Face", "Maps/Sub/CTF-Face.unr" },     // else the folder part, below Maps
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Request);
		// The result is used without a null check because this call raises when it cannot open a
		// map.
		Package* map = packages->Files().GetMapPackage(c.Request);
		EXPECT_EQ(map->Name.ToString(), c.Name);
		EXPECT_EQ(RelativePath(game, map->Path), c.File);
	}
	// The name is acceptable but has no file, so it fails with another message than a refused one.
	// The 14 characters compared are just "Could not open", which leaves the path open.
	EXPECT_EQ(ErrorOf([&] { packages->Files().GetMapPackage("Sub/Missing"); }).substr(0, 14), "Could not open");

	// Requests that would leave the game's Maps folder are refused.
	game.Write("System/Secret.unr", "secret");
	for (const char* request : { "../System/Secret", "..\\..\\etc\\passwd", "/etc/passwd", "Sub/..", "" })
	{
		SCOPED_TRACE(request);
		EXPECT_EQ(ErrorOf([&] { packages->Files().GetMapPackage(request); }), std::string("Invalid map name: ") + request);
	}
}

TEST(PackageManagerPathsTest, SavesOpenBySlotAndPlainName)
{
	FakeGameFolder game;
	SaveEmpty(game, "Save/Save0.usa");
	SaveEmpty(game, "Save/Save12.usa");
	game.Write("Outside.usa", "outside");
	auto packages = BuildManager(game);
	ASSERT_NE(packages->Files().GetSavePackage(0), nullptr);
	EXPECT_EQ(packages->Files().GetSavePackage(0)->Name.ToString(), "Save0");
	EXPECT_NE(packages->Files().GetSavePackage(12), nullptr);
	// An unused slot is an ordinary answer, not an error, so callers have to test for null.
	EXPECT_EQ(packages->Files().GetSavePackage(1), nullptr);
	EXPECT_EQ(RelativePath(game, packages->Files().OpenSavePackage("Save12.dat")->Path), "Save/Save12.usa"); // the save extension replaces another
	EXPECT_EQ(packages->Files().OpenSavePackage("Save12")->Name.ToString(), "Save12");
	// Unlike a map request, a refused save name raises nothing and answers null. Outside.usa
	// exists, so it is the path that is turned down.
	for (const char* name : { "../Outside.usa", "..\\Outside", "/tmp/x.usa", "" })
	{
		SCOPED_TRACE(name);
		EXPECT_EQ(packages->Files().OpenSavePackage(name), nullptr);
	}
}

TEST(PackageManagerPathsTest, KlingonHonorGuardFindsItsMovies)
{
	FakeGameFolder game("Klingons", 219);
	game.Write("System/Intro.AVI", "movie");
	game.Write("System/Notes.txt", "text");
	auto packages = BuildManager(game);
	// The lookup ignores letter case but returns the name as it stands on disk, which matters
	// where file names are case-sensitive.
	EXPECT_EQ(RelativePath(game, packages->Files().GetVideoPath("intro.avi")), "System/Intro.AVI");
	// Notes.txt lies in the same folder, yet only movies are listed.
	EXPECT_EQ(packages->Files().GetVideoPath("Notes.txt"), "");

	FakeGameFolder other;
	other.Write("System/Intro.avi", "movie");
	EXPECT_EQ(BuildManager(other)->Files().GetVideoPath("Intro.avi"), "");
}
