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
		return std::find(lines.begin(), lines.end(), line) != lines.end();
	}

	std::vector<std::string> Registry(const std::string& game, const std::string& version, const std::string& classes)
	{
		return Probe({ "native-registry", "--game", game, "--engine", version, "--build", version, "--class", classes });
	}
}

TEST(ActorNativeProbe, NativeCallRunsTheColourOperators)
{
	const std::vector<std::string> game = { "native-call", "--game", "UnrealTournament", "--engine", "436", "--build", "436" };
	auto call = [&](std::vector<std::string> args) {
		args.insert(args.begin(), game.begin(), game.end());
		return Probe(args);
	};
	EXPECT_TRUE(Has(call({ "Actor.Add_ColorColor", "color:200,100,0,255", "color:100,100,10,10", "out:color" }), "arg 2 color 255,200,10,255"));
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
	EXPECT_TRUE(Has(current, "PlayerPawn.UpdateURL 546 3 self"));
	EXPECT_TRUE(Has(current, "PlayerPawn.ConsoleCommand 0 2 self"));
	for (const std::string& line : current)
	{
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
	std::filesystem::copy_file(maps / "Test.unr", maps / "dm-Second.unr");
	std::filesystem::copy_file(maps / "Test.unr", maps / "DM-First.unr");
	// The engine lists the maps in the order the folder gives them.
	std::string first;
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
