/*
 * Covers how ini files are chosen, held in memory and saved. For the system ini a VE- copy is read
 * first, then the game's own file, then Default.ini. Values that are set stay in memory until
 * SaveAllIniFiles: system and user settings then go into VE- copies, while other named files are
 * merged back in place. Several tests build one manager after another over the same folder, so
 * that the later one shows what the earlier one saved.
 */
#include "Package/PackageManagerTestSupport.h"

namespace
{
	// The fall-back "(default)" is a text that no ini file here contains, so a missing value
	// cannot be mistaken for one that was read.
	std::string Value(PackageManager& packages, const char* ini, const char* section, const char* key)
	{
		return packages.Config().GetIniValue(NameString(ini), NameString(section), NameString(key), "(default)");
	}

	// A manager of the folder reads [Test] From from its system ini, and saving puts it into the copy.
	void ExpectSystemIniReadAndSaved(const FakeGameFolder& game, const std::string& from, const std::string& copy)
	{
		{
			auto packages = BuildManager(game);
			EXPECT_EQ(Value(*packages, "System", "Test", "From"), from);
			// Nothing was changed before this save, so the copy has to be written because it is
			// missing, not because a value differs.
			packages->Config().SaveAllIniFiles();
		}
		EXPECT_NE(ReadTestFile(game.Path("System/" + copy)).find("From=" + from), std::string::npos);
	}
}

TEST(PackageManagerIniTest, TheSystemIniComesFromTheCopyThenTheGameThenTheDefaults)
{
	FakeGameFolder game;
	// From holds another text in each file, so the value alone tells which file was read.
	game.WriteIni("UnrealTournament.ini", FakeGameFolder::StandardSystemIni() + "[Test]\nFrom=Game\n");
	game.WriteIni("Default.ini", FakeGameFolder::StandardSystemIni() + "[Test]\nFrom=Default\n");

	// First run: the game's own file, saved to the copy at the end.
	{
		auto packages = BuildManager(game);
		EXPECT_TRUE(packages->Config().IniCopyMissing);
		EXPECT_EQ(Value(*packages, "System", "Test", "From"), "Game");
		// Run is set through the game's name and read back through "SYSTEM" in the next run. It
		// stands in no file beforehand, so it can only come from the copy.
		packages->Config().SetIniValue(NameString("UnrealTournament"), NameString("Test"), NameString("Run"), "1");
		packages->Config().SaveAllIniFiles();
	}
	EXPECT_EQ(ReadTestFile(game.Path("System/UnrealTournament.ini")).find("Run="), std::string::npos);

	// Next run: the copy.
	{
		auto packages = BuildManager(game);
		EXPECT_FALSE(packages->Config().IniCopyMissing);
		EXPECT_EQ(Value(*packages, "SYSTEM", "Test", "Run"), "1");
		// Compares addresses, not contents: both ways must lead to one held object, or a change
		// made through one would be lost to the other.
		EXPECT_EQ(&packages->Config().GetIniFile(NameString("SYSTEM")), &packages->Config().GetSystemIni());
	}

	// Neither copy nor game file: the defaults, saved to the copy.
	game.Remove("System/VE-UnrealTournament.ini");
	// Both files have to go. With either one left, its value would win over Default.ini.
	game.Remove("System/UnrealTournament.ini");
	ExpectSystemIniReadAndSaved(game, "Default", "VE-UnrealTournament.ini");
}

TEST(PackageManagerIniTest, UndyingKeepsItsSystemIniUnderTheNameSystem)
{
	FakeGameFolder game("Undying", 420);
	// The ini is not named after the executable here, and the copy follows the ini's name:
	// VE-System.ini, not VE-Undying.ini.
	game.WriteIni("System.ini", FakeGameFolder::StandardSystemIni() + "[Test]\nFrom=System\n");
	ExpectSystemIniReadAndSaved(game, "System", "VE-System.ini");
}

TEST(PackageManagerIniTest, EveryUnrealTournamentExecutableReadsUnrealTournamentIni)
{
	// An installation holds UnrealTournament.ini whatever executable starts it; no file is named after
	// the Linux executables.
	for (const char* executable : { "ut-bin", "ut-bin-amd64", "UnrealTournament" })
	{
		SCOPED_TRACE(executable);
		FakeGameFolder game(executable, 436);
		// Clears an ini named after the executable, so that it cannot answer in place of the right
		// one. For the last name this is the very file that the next line writes again, so the
		// order matters.
		game.Remove("System/" + std::string(executable) + ".ini");
		game.WriteIni("UnrealTournament.ini", FakeGameFolder::StandardSystemIni() + "[Test]\nFrom=Player\n");
		game.WriteIni("Default.ini", FakeGameFolder::StandardSystemIni() + "[Test]\nFrom=Default\n");
		ExpectSystemIniReadAndSaved(game, "Player", "VE-UnrealTournament.ini");
		// For the executable UnrealTournament this path is the copy that was just expected to
		// exist, so the check holds for the other two names only.
		if (std::string(executable) != "UnrealTournament")
		{
			EXPECT_FALSE(std::filesystem::exists(game.Path("System/VE-" + std::string(executable) + ".ini")));
		}
	}
	// Other games keep the name of their executable.
	FakeGameFolder deusEx("DeusEx", 500, 1112);
	deusEx.WriteIni("DeusEx.ini", FakeGameFolder::StandardSystemIni() + "[Test]\nFrom=DeusEx\n");
	ExpectSystemIniReadAndSaved(deusEx, "DeusEx", "VE-DeusEx.ini");
}

TEST(PackageManagerIniTest, OldEnginesReadTheUserIniTheySave)
{
	FakeGameFolder game("Unreal", 200);
	// Removed before the lower-case file is written. On a file system that ignores letter case,
	// the other order would delete the new file.
	game.Remove("System/User.ini");
	game.WriteIni("user.ini", "[DefaultPlayer]\nName=Lower\n");
	game.WriteIni("Default.ini", FakeGameFolder::StandardSystemIni() + "[DefaultPlayer]\nTeam=1\n");
	{
		auto packages = BuildManager(game);
		EXPECT_EQ(packages->Config().IniFiles.count(NameString("User")), 0u) << "opened on first use";
		EXPECT_EQ(Value(*packages, "user", "DefaultPlayer", "Name"), "Lower");
		// Default user values come from Default.ini.
		EXPECT_EQ(packages->Config().GetDefaultUserIniValue(NameString("DefaultPlayer"), NameString("Team")), "1");
		// The settings objects of old engines read their user values from the system ini.
		EXPECT_EQ(packages->Config().CloneIniFile(NameString("user"))->GetValue(NameString("Test"), NameString("From"), "none"), "none");
		// The user.ini written above has no [URL] section, so a value here shows that the clone
		// was taken from the system ini, although GetIniValue with the same name read user.ini.
		EXPECT_NE(packages->Config().CloneIniFile(NameString("user"))->GetValue(NameString("URL"), NameString("MapExt"), ""), "");
		packages->Config().SetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString("Name"), "Saved");
		packages->Config().SaveAllIniFiles();
	}
	EXPECT_EQ(ReadTestFile(game.Path("System/user.ini")), "[DefaultPlayer]\nName=Lower\n");
	auto next = BuildManager(game);
	// user.ini still says Lower, so the new name must have been kept elsewhere and must be
	// preferred by the next manager.
	EXPECT_EQ(Value(*next, "user", "DefaultPlayer", "Name"), "Saved");
}

TEST(PackageManagerIniTest, KlingonHonorGuardKeepsUserSettingsInTheSystemIni)
{
	FakeGameFolder game("Klingons", 219);
	auto packages = BuildManager(game);
	// Both names lead to one object, which is why the value set below as a user setting ends up in
	// VE-Klingons.ini.
	EXPECT_EQ(&packages->Config().GetIniFile(NameString("user")), &packages->Config().GetSystemIni());
	packages->Config().SetIniValue(NameString("User"), NameString("DefaultPlayer"), NameString("Name"), "Worf");
	packages->Config().SaveAllIniFiles();
	EXPECT_NE(ReadTestFile(game.Path("System/VE-Klingons.ini")).find("Name=Worf"), std::string::npos);
	EXPECT_FALSE(std::filesystem::exists(game.Path("System/VE-User.ini")));
}

TEST(PackageManagerIniTest, NamedIniFilesOpenOnFirstUseAndMergeBack)
{
	FakeGameFolder game;
	game.WriteIni("Changed.ini", "; comment\n[S]\nKey=Old\nOther=Kept\n");
	game.WriteIni("Unchanged.ini", "[S]\nKey=Same\n");
	auto packages = BuildManager(game);

	EXPECT_EQ(Value(*packages, "Unchanged", "S", "Key"), "Same");
	packages->Config().SetIniValue(NameString("Changed"), NameString("S"), NameString("Key"), "New");

	// A copy is independent of the held file.
	std::unique_ptr<IniFile> copy = packages->Config().CloneIniFile(NameString("changed"));
	// Changes the clone alone. The held file still answers New, and FromCopy must not reach the
	// disk in the save further down.
	copy->SetValue(NameString("S"), NameString("Key"), "FromCopy", 0);
	EXPECT_EQ(Value(*packages, "Changed", "S", "Key"), "New");

	// A missing file raises each time and leaves no entry behind, so saving and cloning stay sound.
	for (int i = 0; i < 2; i++)
		EXPECT_EQ(ErrorOf([&] { packages->Config().GetIniFile(NameString("Absent")); }), "Could not open " + game.Path("System/Absent.ini"));
	// An entry left by a failed open would let the next request find an empty file instead of
	// raising.
	EXPECT_EQ(packages->Config().IniFiles.count(NameString("Absent")), 0u);
	EXPECT_EQ(ErrorOf([&] { packages->Config().CloneIniFile(NameString("Absent")); }), "Could not open " + game.Path("System/Absent.ini"));

	packages->Config().SaveAllIniFiles();
	// The merge replaces the one value and keeps the comment, the order of the lines and the
	// untouched key.
	EXPECT_EQ(ReadTestFile(game.Path("System/Changed.ini")), "; comment\n[S]\nKey=New\nOther=Kept\n");
	EXPECT_EQ(ReadTestFile(game.Path("System/Unchanged.ini")), "[S]\nKey=Same\n");
}

TEST(PackageManagerIniTest, IniNamesFromDataMustBePlainFileNames)
{
	FakeGameFolder game;
	// Both targets exist and could be read, so a refusal can only be due to the name itself.
	game.Write("Outside.ini", "[S]\nKey=Outside\n");
	game.Write("System/Sub/Inner.ini", "[S]\nKey=Inner\n");
	auto packages = BuildManager(game);
	// Covers steps to a parent folder, subfolders with either slash, an absolute path and a drive
	// prefix.
	const std::string refused[] = { "../Outside", "Sub/Inner", "Sub\\Inner", "/etc/passwd", "..", "C:Evil", "" };
	for (const std::string& name : refused)
	{
		SCOPED_TRACE(name);
		size_t logStart = Logger::Get().Lines.size();
		// The three calls refuse in different ways: reading a value answers the fall-back, setting
		// one does nothing, and asking for the file itself raises.
		EXPECT_EQ(Value(*packages, name.c_str(), "S", "Key"), "(default)");
		packages->Config().SetIniValue(NameString(name), NameString("S"), NameString("Key"), "Written");
		EXPECT_NE(ErrorOf([&] { packages->Config().GetIniFile(NameString(name)); }), "");
		EXPECT_TRUE(LoggedSince(logStart, "Refusing ini file name"));
	}
	// Saving after the loop shows that no refused value was held back and written later.
	packages->Config().SaveAllIniFiles();
	EXPECT_EQ(ReadTestFile(game.Path("Outside.ini")), "[S]\nKey=Outside\n");
	EXPECT_EQ(ReadTestFile(game.Path("System/Sub/Inner.ini")), "[S]\nKey=Inner\n");
}

TEST(PackageManagerIniTest, UrlSettingsComeFromTheSystemIni)
{
	FakeGameFolder game;
	// The text replaces the whole system ini, so it has to bring its own search path along.
	game.WriteIni("UnrealTournament.ini", "[URL]\nMapExt=dx\nSaveExt=dxs\n[Engine.Engine]\nLanguage=det\n[Core.System]\nPaths=../System/*.u\n");
	auto packages = BuildManager(game);
	EXPECT_EQ(packages->Files().MapExtension, "dx");
	EXPECT_EQ(packages->Files().SaveExtension, "dxs");
	EXPECT_EQ(packages->Config().Language, "det");

	FakeGameFolder bare;
	bare.WriteIni("UnrealTournament.ini", "[Core.System]\nPaths=../System/*.u\n");
	auto defaults = BuildManager(bare);
	// Without [URL] and a Language key the set-up goes on with these built-in values.
	EXPECT_EQ(defaults->Files().MapExtension, "unr");
	EXPECT_EQ(defaults->Files().SaveExtension, "usa");
	EXPECT_EQ(defaults->Config().Language, "int");
}
