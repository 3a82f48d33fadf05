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

	// The launch information of the game this process runs. The engine sets it once at start; before
	// that (and in tools that start no game) it is a default record that matches no particular game.
	static const GameLaunchInfo& Running();
	static void SetRunning(const GameLaunchInfo& info);
};

// The game tests compare game names exactly; versions are the build's own unless stated.
bool IsUnreal227(const GameLaunchInfo& info);
bool IsUnrealTournamentFamily(const GameLaunchInfo& info);
