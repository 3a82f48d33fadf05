#pragma once

#include <cstdint>
#include <string>

// What the engine is started with: the chosen game and its build.
struct GameLaunchInfo
{
	int32_t EngineVersion = 0; // the command line's engine version when given, else the build's own
	int32_t BuildVersion = 0;  // the detected build's own engine version; the command line does not change it
	int32_t SubVersion = 0;
	bool NoEntryMap = false;
	std::string Title;          // the display title ("--game" replaces it)
	std::string RootFolderText;
	std::string GameName;       // the game executable's file name without extension ("DeusEx", "ut-bin")
	std::string VersionText;
	std::string StartUrl;

	// The launch information of the game this process runs: the running engine's copy from its
	// construction on. Without an engine, what SetRunning gave (tools and tests that start no engine),
	// at first a default record that matches no particular game.
	static const GameLaunchInfo& Running();
	static void SetRunning(const GameLaunchInfo& info);
	// The engine lends its own copy while it lives (nullptr when it ends), so that Running() follows it
	// without the foundation knowing the engine.
	static void SetEngineInfo(const GameLaunchInfo* info);
};

// The game tests compare game names exactly; versions are the build's own unless stated.
bool IsUnreal227(const GameLaunchInfo& info);
bool IsUnrealTournamentFamily(const GameLaunchInfo& info);
