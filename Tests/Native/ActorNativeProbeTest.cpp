/*
 * Runs natives in the probe program, a process of its own, and checks the text it prints. The
 * native-registry command lists the natives registered for a game and version, and native-call
 * runs one native and prints its arguments afterwards, counted from 0. The helpers turn the output
 * into lines, and the tests look for whole lines or count those with a given beginning. Tests that
 * need game files first let the probe write a small game folder.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Utils/StrUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Returns the output line by line. A failed run is reported with its error text but does not
	// stop the test, since ASSERT cannot be used in a function that returns a value.
	std::vector<std::string> Probe(const std::vector<std::string>& args)
	{
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		std::vector<std::string> lines;
		std::istringstream in(result.Out);
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}

	bool Has(const std::vector<std::string>& lines, const std::string& line)
	{
		// The whole line must be equal, so a registration with one number changed does not pass.
		return std::find(lines.begin(), lines.end(), line) != lines.end();
	}

	// The version is passed as both the engine and the build.
	std::vector<std::string> Registry(const std::string& game, const std::string& version, const std::string& classes)
	{
		return Probe({ "native-registry", "--game", game, "--engine", version, "--build", version, "--class", classes });
	}
}

TEST(ActorNativeProbe, NativeCallRunsTheColourOperators)
{
	const std::vector<std::string> game = { "native-call", "--game", "UnrealTournament", "--engine", "436", "--build", "436" };
	auto call = [&](std::vector<std::string> args) {
		// The game options go before the name of the native and its arguments; args is a copy, so
		// the caller's list stays as it was.
		args.insert(args.begin(), game.begin(), game.end());
		return Probe(args);
	};
	// Each component stops at 255: 200 + 100 gives 255, 100 + 100 gives 200, 0 + 10 gives 10 and
	// 255 + 10 gives 255.
	EXPECT_TRUE(Has(call({ "Actor.Add_ColorColor", "color:200,100,0,255", "color:100,100,10,10", "out:color" }), "arg 2 color 255,200,10,255"));
	// 200 * 1.5 is 300 and stops at 255, while 100 and 50 become 150 and 75. The fourth component
	// is not scaled and stays 7.
	EXPECT_TRUE(Has(call({ "Actor.Multiply_ColorFloat", "color:100,200,50,7", "float:1.5", "out:color" }), "arg 2 color 150,255,75,7"));

	// Unreal has them only in 227k.
	std::vector<std::string> lines = Probe({ "native-registry", "--game", "Unreal", "--engine", "227", "--build", "227", "--sub", "10", "--class", "Actor" });
	for (const std::string& line : lines)
		EXPECT_EQ(line.find("_Color"), std::string::npos) << line;
}

TEST(ActorNativeProbe, PlayerPawnRegistersItsOldOrNewFormsByEngineVersion)
{
	std::vector<std::string> old = Registry("Unreal", "200", "PlayerPawn,Console");
	EXPECT_TRUE(Has(old, "PlayerPawn.ConsoleCommand 537 1 self"));
	EXPECT_TRUE(Has(old, "PlayerPawn.ConsoleCommandResult 542 2 self"));
	EXPECT_TRUE(Has(old, "PlayerPawn.UpdateURL 546 1 self"));
	EXPECT_TRUE(Has(old, "PlayerPawn.ClientMessage 0 1 self"));

	std::vector<std::string> current = Registry("Unreal", "220", "PlayerPawn,Console");
	// UpdateURL keeps 546 but its second number goes from 1 to 3, and ConsoleCommand moves from
	// 537 to 0, so the name alone would not tell the two forms apart.
	EXPECT_TRUE(Has(current, "PlayerPawn.UpdateURL 546 3 self"));
	EXPECT_TRUE(Has(current, "PlayerPawn.ConsoleCommand 0 2 self"));
	for (const std::string& line : current)
	{
		// The blank ends the name, so the test holds whatever numbers follow it and does not catch
		// a longer name.
		EXPECT_NE(line.rfind("PlayerPawn.ConsoleCommandResult ", 0), 0u) << line;
		EXPECT_NE(line.rfind("PlayerPawn.ClientMessage ", 0), 0u) << line;
	}
}

TEST(ActorNativeProbe, GetMapNameFindsTheFixturesFirstMapOfAPrefixInAnyCase)
{
	TempFolder folder;
	const std::string root = folder.Path("game");
	ASSERT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", root, "--maps" }).ExitCode, 0);
	const std::filesystem::path maps = std::filesystem::path(root) / "Maps";
	// Two maps match the prefix, one in each case, so a search that minds the case could give the
	// wrong one.
	std::filesystem::copy_file(maps / "Test.unr", maps / "dm-Second.unr");
	std::filesystem::copy_file(maps / "Test.unr", maps / "DM-First.unr");
	// The engine lists the maps in the order the folder gives them.
	std::string first;
	// The order of a directory_iterator is not specified, so the expected name is read from the
	// folder here, after both copies are made, and not written down.
	for (const auto& entry : std::filesystem::directory_iterator(maps))
	{
		std::string name = entry.path().filename().string();
		if (first.empty() && StartsWith(name, "dm", true))
			first = name;
	}
	std::vector<std::string> lines = Probe({ "native-call", root, "--game", "UnrealTournament", "--engine", "436", "--build", "436", "Actor.GetMapName",
		"str:dm", "str:", "int:1", "out:str" });
	EXPECT_TRUE(Has(lines, "arg 3 str " + first)) << first;
}

// The music player's natives come with RMusicPlayer.u in the System folder, and it plays only what lies
// inside the game folder.
TEST(ActorNativeProbe, MusicPlayerNativesComeWithItsPackageAndPlayInsideTheGameFolder)
{
	TempFolder folder;
	const std::vector<std::string> game = { "--game", "UnrealTournament", "--engine", "436", "--build", "436" };
	auto with = [&](std::vector<std::string> args, const std::string& root) {
		// The command stays first, the game folder follows it and the options come third, so args
		// must hold at least the command.
		args.insert(args.begin() + 1, root);
		args.insert(args.begin() + 2, game.begin(), game.end());
		return Probe(args);
	};
	auto count = [](const std::vector<std::string>& lines) {
		// The dot keeps out log lines, which name RMusic_Player followed by a blank.
		return std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("RMusic_Player.", 0) == 0; });
	};
	const std::string plain = folder.Path("plain"), music = folder.Path("music");
	ASSERT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", plain }).ExitCode, 0);
	ASSERT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", music, "--rmusic" }).ExitCode, 0);
	EXPECT_EQ(count(with({ "native-registry", "--class", "RMusic_Player" }, plain)), 0);
	EXPECT_EQ(count(with({ "native-registry", "--class", "RMusic_Player" }, music)), 17);

	// A WAV of two silent samples.
	const char wav[] = "RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\x04\0\0\0\0\0\0\0";
	std::filesystem::create_directories(std::filesystem::path(music) / "Music");
	// The length is passed because the data holds zero bytes, at which a plain C string would end;
	// the 1 taken off is the terminator of the literal.
	WriteTestFile(music + "/Music/intro.wav", std::string(wav, sizeof(wav) - 1));
	auto play = [&](const std::string& file) {
		return with({ "native-call", "--self", "RMusicPlayer.RMusic_Player", "--set", "RMusic_Directory=../Music", "RMusic_Player.RMusic_Play",
			"str:" + file, "bool:false", "out:bool" }, music);
	};
	EXPECT_TRUE(Has(play("intro.wav"), "arg 2 bool true"));
	std::vector<std::string> refused = play("/outside/intro.wav");
	EXPECT_TRUE(Has(refused, "arg 2 bool false"));
	// The answer false would also fit a file that is not there; the one log line shows that the
	// path itself was refused.
	EXPECT_EQ(std::count_if(refused.begin(), refused.end(), [](const std::string& line) { return line.rfind("log RMusic_Player refuses", 0) == 0; }), 1);
}
