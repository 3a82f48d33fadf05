#include "Utils/GameLaunchInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// The game tests that hold for a launch, as letters: u Unreal, 7 Unreal 227, k Unreal 227k, t the
	// Unreal Tournament family, 4 its build 469, d Deus Ex, r Rune, y Undying, h Harry Potter, g the
	// plain "Game" executable, c Klingon Honor Guard, n Nerf.
	std::string Holding(const GameLaunchInfo& info)
	{
		std::string tests;
		const std::pair<char, bool (*)(const GameLaunchInfo&)> all[] = { { 'u', IsUnreal }, { '7', IsUnreal227 }, { 'k', IsUnreal227k },
			{ 't', IsUnrealTournamentFamily }, { '4', IsUnrealTournament469 }, { 'd', IsDeusEx }, { 'r', IsRune }, { 'y', IsUndying },
			{ 'h', IsHarryPotter }, { 'g', IsGenericGameExecutable }, { 'c', IsKlingonHonorGuard }, { 'n', IsNerf } };
		for (const auto& [letter, test] : all)
		{
			if (test(info))
				tests += letter;
		}
		return tests;
	}
}

// Names are compared exactly, and the build tests read the build's own version and sub-version, never the
// engine version that "--engineversion" sets.
TEST(GameLaunchInfoTest, EachGameTestHoldsForItsGameAlone)
{
	struct Case
	{
		const char* Name;
		int Engine, Build, Sub;
		const char* Expected;
	};
	const Case cases[] = {
		{ "Unreal", 226, 226, 0, "u" },
		{ "Unreal", 227, 227, 9, "u7" },
		{ "Unreal", 400, 227, 11, "u7k" },
		{ "Unreal", 227, 226, 11, "u" },
		{ "unreal", 227, 227, 11, "" },
		{ "UnrealTournament", 436, 436, 0, "t" },
		{ "ut-bin", 436, 469, 4, "t4" },
		{ "ut-amd64", 469, 469, 4, "t4" },
		{ "ut-bin-amd64", 469, 469, 1, "t4" },
		{ "ut-bin-x86", 469, 436, 0, "t" },
		{ "ut-bin-x64", 469, 469, 0, "t4" },
		{ "UT-bin", 469, 469, 0, "" },
		{ "DeusEx", 1112, 1112, 0, "d" },
		{ "deusex", 1112, 1112, 0, "" },
		{ "Rune", 107, 107, 0, "r" },
		{ "Undying", 420, 420, 0, "y" },
		{ "HP", 400, 400, 0, "h" },
		{ "Game", 400, 400, 0, "g" },
		{ "Klingons", 219, 219, 0, "c" },
		{ "Khg", 219, 219, 0, "c" },
		{ "nerf", 300, 300, 0, "n" },
		{ "Nerf", 300, 300, 0, "n" },
		{ "NERF", 300, 300, 0, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Build) + " sub " + std::to_string(c.Sub));
		GameLaunchInfo info;
		info.GameName = c.Name;
		info.EngineVersion = c.Engine;
		info.BuildVersion = c.Build;
		info.SubVersion = c.Sub;
		EXPECT_EQ(Holding(info), c.Expected);
	}
}

