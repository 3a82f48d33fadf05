#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The game tests: every choice of game-specific behaviour goes through these. Game names are the
// executables' and are compared exactly (a name that differs only in letter case is another game);
// versions are the build's own, so "--engineversion" does not change them.
bool IsUnreal(const GameLaunchInfo& info);                  // "Unreal", any build
bool IsUnreal227(const GameLaunchInfo& info);               // Unreal, build 227
bool IsUnreal227k(const GameLaunchInfo& info);              // Unreal 227, sub-version 11 (the last builds)
bool IsUnrealTournamentFamily(const GameLaunchInfo& info);  // one of UnrealTournamentExecutables
bool IsUnrealTournament469(const GameLaunchInfo& info);     // Unreal Tournament, build 469
bool IsDeusEx(const GameLaunchInfo& info);                  // "DeusEx"
bool IsRune(const GameLaunchInfo& info);                    // "Rune"
bool IsUndying(const GameLaunchInfo& info);                 // "Undying"
bool IsHarryPotter(const GameLaunchInfo& info);             // "HP"
bool IsGenericGameExecutable(const GameLaunchInfo& info);   // "Game": a game whose executable bears no title
bool IsKlingonHonorGuard(const GameLaunchInfo& info);       // "Klingons" or "Khg"
bool IsNerf(const GameLaunchInfo& info);                    // "nerf" or "Nerf"

// The executable names of Unreal Tournament: the Windows one, then those of the Linux builds.
const std::vector<std::string>& UnrealTournamentExecutables();
bool IsUnrealTournamentExecutable(const std::string& gameName);
