#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	std::vector<std::string> Lines(const std::string& out)
	{
		std::vector<std::string> lines;
		std::istringstream in(out);
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}

	std::vector<std::string> Probe(const std::vector<std::string>& args)
	{
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(result.ExitCode, 0) << result.Err;
		return Lines(result.Out);
	}

	// The position of a line, or -1.
	long Find(const std::vector<std::string>& lines, const std::string& line)
	{
		auto it = std::find(lines.begin(), lines.end(), line);
		return it == lines.end() ? -1 : long(it - lines.begin());
	}
}

TEST(EngineNativeProbeTest, NativeRegistryListsTheRegistrationsInOrder)
{
	std::vector<std::string> lines = Probe({ "native-registry", "--game", "Unreal", "--engine", "227", "--build", "227", "--sub", "11", "--class", "GameInfo" });
	long first = Find(lines, "GameInfo.GetNetworkNumber 0 1 self");
	long replaced = Find(lines, "GameInfo.GetNetworkNumber 0 2 static replaces");
	EXPECT_GE(first, 0);
	EXPECT_GT(replaced, first);
	EXPECT_GE(Find(lines, "GameInfo.LoadTravelInventory 920 2 static"), 0);
	EXPECT_EQ(lines.back(), "total " + std::to_string(lines.size() - 1));
	for (size_t i = 0; i + 1 < lines.size(); i++)
		EXPECT_EQ(lines[i].rfind("GameInfo.", 0), 0u) << lines[i];

	lines = Probe({ "native-registry", "--game", "UnrealTournament", "--engine", "436", "--build", "436" });
	std::string lastLevelInfo;
	for (const std::string& line : lines)
	{
		for (const char* absent : { "XEmitter.", "XParticleEmitter.", "Projector.", "PathNodeIterator.", "PawnPathNodeIterator." })
			EXPECT_NE(line.rfind(absent, 0), 0u) << line;
		if (line.rfind("LevelInfo.", 0) == 0)
			lastLevelInfo = line;
	}
	EXPECT_EQ(lastLevelInfo, "LevelInfo.InitEventManager 650 0 self");
}

TEST(EngineNativeProbeTest, NativeCallPrintsArgumentsLogLinesAndErrors)
{
	std::vector<std::string> lines = Probe({ "native-call", "--game", "UnrealTournament", "--engine", "436", "--build", "436",
		"GameInfo.ParseKillMessage", "str:A", "str:B", "str:C", "str:%k killed %o with %w", "out:str" });
	EXPECT_GE(Find(lines, "arg 4 str A killed B with C"), 0);

	lines = Probe({ "native-call", "--game", "Unreal", "--engine", "227", "--build", "227", "GameInfo.MakeColorCode", "color:255,128,0,255", "out:str" });
	EXPECT_GE(Find(lines, "arg 1 str #ff8000ff"), 0);

	// An omitted optional argument, a log line, and a binder error.
	lines = Probe({ "native-call", "--game", "Unreal", "--engine", "227", "--build", "227", "GameInfo.GetNetworkNumber", "none", "out:str" });
	EXPECT_GE(Find(lines, "log Unimplemented: GameInfo.GetNetworkNumber() [U227]"), 0);
	EXPECT_GE(Find(lines, "arg 1 str "), 0);
	lines = Probe({ "native-call", "--game", "Unreal", "--engine", "227", "--build", "227", "XEmitter.Kill", "int:1" });
	EXPECT_GE(Find(lines, "error Not an object value"), 0);

	ProbeResult missing = RunProbe(VE_PROBE_PATH, { "native-call", "--game", "UnrealTournament", "--engine", "436", "--build", "436", "XEmitter.Kill" });
	EXPECT_EQ(missing.ExitCode, 1);
	EXPECT_NE(missing.Err.find("No native XEmitter.Kill"), std::string::npos) << missing.Err;
}
