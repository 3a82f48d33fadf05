#pragma once

#include "Utils/GameLaunchInfo.h"

#include <string>
#include <vector>

// One released build of a game executable, recognised by the SHA-1 digest of the executable file.
struct KnownGameBuild
{
	const char* SHA1;        // 40 lower-case hexadecimal digits
	const char* Title;       // the display title
	const char* VersionText; // "436", "469d", "227k_14", ...
	int EngineVersion;
	int BuildVersion;
	int SubVersion;
};

// The table of known builds: the one place where executables are identified. A build not listed is shown as
// an "unknown build" and takes its versions from the command line's engine version.
const std::vector<KnownGameBuild>& KnownGameBuilds();
// The build of that digest in the table; null when it is not listed.
const KnownGameBuild* FindKnownBuild(const std::string& sha1, const std::vector<KnownGameBuild>& builds);

// One detected game installation.
struct GameFolder
{
	std::string GameName;    // the executable's file name without extension ("UnrealTournament", "ut-bin")
	std::string Title;
	std::string VersionText; // the build's version text, or "unknown build"
	std::string RootFolder;  // the installation folder, absolute
	std::string Executable;  // the executable's path
	bool KnownBuild = false;
	int EngineVersion = 0;
	int BuildVersion = 0;
	int SubVersion = 0;
};

// The executable names by which games are recognised, in the order of preference when a system folder holds
// several of them.
const std::vector<std::string>& GameExecutableNames();

// The game installed in a folder: a System folder (else System64) holding an executable named after a game,
// with or without ".exe". False when there is none.
bool DetectGameFolder(const std::string& folder, const std::vector<KnownGameBuild>& builds, GameFolder& game);

// Fills the detected list from the current command line's positional folders, or from the current folder
// when there are none: each folder that holds a game, else each of its immediate subfolders that does.
void FindGameFolders();
const std::vector<GameFolder>& GetGameFolders();
// The first folder named on the current command line that does not exist or holds no game, as one line
// for the user ("No such folder: X", "No game found in X"); empty when every one holds a game.
std::string FindGameFolderFault();

// The launch information of detected game `index`, with the current command line's options applied
// ("--engineversion"/"-e", "--game"/"-g", "--url"/"-u", "--noentrymap"/"-n"). An index outside the list gives
// empty launch information. An unknown build takes its versions from "--engineversion"; without it both stay 0.
GameLaunchInfo GetLaunchInfo(int index);
