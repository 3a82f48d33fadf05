/*
 * Follows a game from the text of the command line to the data it is launched with. Arguments are
 * split into options and positional folders, a folder is recognised by the executable inside it,
 * and the executable's digest is looked up in a table of known builds. The tests of the whole path
 * make a CommandLine current through a scope object, call FindGameFolders, then read the result by
 * index through GetGameFolders and GetLaunchInfo. That result is shared state: each search
 * replaces the list of the one before, so no test depends on what an earlier one found.
 */
#include "Launcher/CommandLine.h"
#include "Launcher/GameFolder.h"
#include "Support/FakeGameFolder.h"
#include "Support/MiniGame.h"
#include "Utils/SHA1.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, SeparatesOptionsFromPositionalArguments)
{
	CommandLine line = CommandLine::Parse({ "games/ut", "--engineversion=436", "-g=Tournament", "--noentrymap", "--url=DM-Deck16?Name=A=B",
		"-", "--", "--not-an-option" });
	// A lone "-" is an ordinary argument, while "--" is dropped and turns everything after it into
	// positional arguments, even text that begins with two dashes.
	EXPECT_EQ(line.Positional, (std::vector<std::string>{ "games/ut", "-", "--not-an-option" }));
	ASSERT_EQ(line.Options.size(), 4u);
	ASSERT_NE(line.FindOption("engineversion", "e"), nullptr);
	EXPECT_EQ(line.FindOption("engineversion", "e")->Value, "436");
	EXPECT_EQ(line.FindOption("game", "g")->Value, "Tournament");
	EXPECT_FALSE(line.FindOption("noentrymap", "n")->HasValue);
	// The value starts after the first equals sign and later ones belong to it, so the URL keeps
	// its own "Name=A=B".
	EXPECT_EQ(line.FindOption("url", "u")->Value, "DM-Deck16?Name=A=B");
	// Names match as a whole: "e" does not find "engineversion" by its first letter, and an empty
	// short name matches none of the four options.
	EXPECT_EQ(line.FindOption("e", ""), nullptr);

	// The last of a repeated option holds.
	CommandLine repeated = CommandLine::Parse({ "-e=400", "--engineversion=436" });
	// The short and the long form count as one option here, so 436 replaces the 400 given as "-e".
	EXPECT_EQ(repeated.FindOption("engineversion", "e")->Value, "436");
}

TEST(GameFolderTest, DetectsTheExecutableInTheSystemFolder)
{
	// The game's name is the file name without ".exe"; other endings such as "-bin-amd64" stay
	// part of it.
	const struct { const char* File; const char* GameName; } cases[] = {
		{ "System/UnrealTournament", "UnrealTournament" },
		{ "System/UnrealTournament.exe", "UnrealTournament" },
		{ "System64/ut-bin-amd64", "ut-bin-amd64" },
		{ "System64/ut-amd64", "ut-amd64" },
		{ "System/DeusEx.exe", "DeusEx" },
		{ "System/Unreal", "Unreal" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.File);
		TempFolder folder;
		std::filesystem::create_directories(std::filesystem::path(folder.Path(c.File)).parent_path());
		WriteTestFile(folder.Path(c.File), "stub");
		GameFolder game;
		ASSERT_TRUE(DetectGameFolder(folder.Root.string(), KnownGameBuilds(), game));
		EXPECT_EQ(game.GameName, c.GameName);
		EXPECT_EQ(game.RootFolder, folder.Root.string());
		// The file holds only "stub", whose digest is in no table entry, so the folder is accepted
		// by the file's name while its build stays unknown.
		EXPECT_EQ(game.VersionText, "unknown build");
		EXPECT_FALSE(game.KnownBuild);
	}

	// Names are exact; a folder of the executable's name is no executable.
	for (const char* file : { "System/unrealtournament", "System/UnrealTournament.sh", "Game/UnrealTournament", "System/DeusEx/x" })
	{
		SCOPED_TRACE(file);
		TempFolder folder;
		// For "System/DeusEx/x" this makes DeusEx itself a directory. "Game/UnrealTournament" has
		// a right name, but in a folder that is not searched.
		std::filesystem::create_directories(std::filesystem::path(folder.Path(file)).parent_path());
		WriteTestFile(folder.Path(file), "stub");
		GameFolder game;
		EXPECT_FALSE(DetectGameFolder(folder.Root.string(), KnownGameBuilds(), game));
	}
}

TEST(GameFolderTest, AKnownBuildGivesItsVersionsAndTheOptionOnlyTheEngineVersion)
{
	FakeGameFolder folder;
	folder.Write("System/ut-bin", "a released build");
	std::string digest = GetFileSHA1(folder.Path("System/ut-bin"));
	// The matching entry stands second, so a lookup that took the first one would give the title
	// "Other" and version 1. The digest is taken from the file just written, which ties the match
	// to the content and not to the name.
	std::vector<KnownGameBuild> builds = { { "0000000000000000000000000000000000000000", "Other", "1", 1, 1, 1 },
		{ digest.c_str(), "Unreal Tournament", "469d", 469, 469, 4 } };
	GameFolder game;
	ASSERT_TRUE(DetectGameFolder(folder.Root.string(), builds, game));
	EXPECT_TRUE(game.KnownBuild);
	EXPECT_EQ(game.VersionText, "469d");
	EXPECT_EQ(game.Title, "Unreal Tournament");
	EXPECT_EQ(game.BuildVersion, 469);
	EXPECT_EQ(game.SubVersion, 4);
	EXPECT_EQ(FindKnownBuild("1111111111111111111111111111111111111111", builds), nullptr);
}

TEST(GameFolderTest, FindsTheGamesOfTheCommandLineAndAppliesItsOptions)
{
	FakeGameFolder first;
	first.Write("System/UnrealTournament", "stub");
	TempFolder collection;
	for (const char* name : { "b-Unreal", "a-DeusEx" })
	{
		// Drops the two-character prefix, so "b-Unreal" holds an executable named "Unreal". The
		// prefixes exist to give the folders a sort order of their own.
		std::string game = std::string(name).substr(2);
		std::filesystem::create_directories(collection.Root / name / "System");
		WriteTestFile((collection.Root / name / "System" / game).string(), "stub");
	}

	CommandLine line = CommandLine::Parse({ first.Root.string(), collection.Root.string(), "-e=436", "--game=Tournament",
		"--url=DM-Deck16", "-n" });
	// FindGameFolders takes no arguments and works from the current command line, so this scope
	// has to be open before the call.
	CurrentCommandLineScope current(line);
	FindGameFolders();
	const std::vector<GameFolder>& games = GetGameFolders();
	ASSERT_EQ(games.size(), 3u);
	// The first argument is a game folder itself, the second a folder that holds games. Arguments
	// keep their order, and inside the collection the games are sorted by folder name: "a-DeusEx"
	// comes first although it was created last.
	EXPECT_EQ(games[0].GameName, "UnrealTournament");
	EXPECT_EQ(games[1].GameName, "DeusEx");
	EXPECT_EQ(games[2].GameName, "Unreal");
	// Builds the table does not know are listed with the engine version the command line gives them.
	for (const GameFolder& game : games)
		EXPECT_EQ(game.VersionText, "436") << game.GameName;

	GameLaunchInfo info = GetLaunchInfo(0);
	EXPECT_EQ(info.RootFolderText, first.Root.string());
	EXPECT_EQ(info.GameName, "UnrealTournament");
	EXPECT_EQ(info.EngineVersion, 436);
	// With no known build to supply it, the build version takes the option's number too.
	EXPECT_EQ(info.BuildVersion, 436);
	EXPECT_EQ(info.Title, "Tournament");
	EXPECT_EQ(info.StartUrl, "DM-Deck16");
	EXPECT_TRUE(info.NoEntryMap);
	EXPECT_EQ(info.VersionText, "436");

	// One below the first index and one past the last of the three games: both give an empty
	// launch info instead of an error.
	for (int index : { -1, 3 })
	{
		GameLaunchInfo none = GetLaunchInfo(index);
		EXPECT_TRUE(none.RootFolderText.empty());
		EXPECT_EQ(none.EngineVersion, 0);
	}

	// Without a usable engine version they stay unknown.
	for (const char* option : { "--game=Tournament", "-e=none" })
	{
		// The first option gives no version at all, the second one that is not a number.
		SCOPED_TRACE(option);
		CommandLine without = CommandLine::Parse({ first.Root.string(), option });
		CurrentCommandLineScope scope(without);
		FindGameFolders();
		ASSERT_EQ(GetGameFolders().size(), 1u);
		EXPECT_EQ(GetGameFolders()[0].VersionText, "unknown build");
		EXPECT_EQ(GetLaunchInfo(0).VersionText, "unknown build");
	}
}

TEST(GameFolderTest, TheDemoGameIsDetectedAsItsOwnBuildWithoutOptions)
{
	MiniGameOptions options;
	options.Demo = true;
	MiniGame demo(options);
	// Only the folder is passed, so the title and the version 436 checked below cannot come from
	// options.
	CommandLine line = CommandLine::Parse({ demo.Root.string() });
	CurrentCommandLineScope current(line);
	FindGameFolders();
	ASSERT_EQ(GetGameFolders().size(), 1u);
	const GameFolder& game = GetGameFolders()[0];
	EXPECT_TRUE(game.KnownBuild);
	EXPECT_EQ(game.GameName, "UnrealTournament");
	EXPECT_EQ(game.VersionText, "436");
	GameLaunchInfo info = GetLaunchInfo(0);
	EXPECT_EQ(info.Title, "Veltrin Engine Demo");
	EXPECT_EQ(info.EngineVersion, 436);
	EXPECT_EQ(info.BuildVersion, 436);
	EXPECT_EQ(FindGameFolderFault(), "");

	// The same classes under another build's versions stay an unknown build: only the demo's own
	// executable is known.
	options.EngineVersion = 469;
	// Demo is still set in the options, so the engine version is the only setting that differs
	// from the first game.
	MiniGame other(options);
	GameFolder otherGame;
	ASSERT_TRUE(DetectGameFolder(other.Root.string(), KnownGameBuilds(), otherGame));
	EXPECT_FALSE(otherGame.KnownBuild);
}
