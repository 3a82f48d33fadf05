/*
 * Keeps the process's current launch record and answers which game and build a record describes.
 * Running prefers the record lent through SetEngineInfo and falls back to the one SetRunning
 * stored. The game tests read only the record passed in, and the build tests first ask for the
 * game, so a build number counts only once the name matches.
 */
#include "Utils/GameLaunchInfo.h"

static GameLaunchInfo& RunningInfo()
{
	static GameLaunchInfo info;
	return info;
}

// Borrowed, not owned: the lender must set it back to null before its record dies, since Running
// hands out a reference to it.
static const GameLaunchInfo* EngineInfo = nullptr;

const GameLaunchInfo& GameLaunchInfo::Running()
{
	return EngineInfo ? *EngineInfo : RunningInfo();
}

void GameLaunchInfo::SetEngineInfo(const GameLaunchInfo* info)
{
	EngineInfo = info;
}

void GameLaunchInfo::SetRunning(const GameLaunchInfo& info)
{
	// Stores a copy, but while an engine record is set Running keeps answering with that one.
	RunningInfo() = info;
}

bool IsUnreal(const GameLaunchInfo& info)
{
	return info.GameName == "Unreal";
}

bool IsUnreal227(const GameLaunchInfo& info)
{
	return IsUnreal(info) && info.BuildVersion == 227;
}

bool IsUnreal227k(const GameLaunchInfo& info)
{
	return IsUnreal227(info) && info.SubVersion == 11;
}

bool IsUnrealTournamentFamily(const GameLaunchInfo& info)
{
	return IsUnrealTournamentExecutable(info.GameName);
}

bool IsUnrealTournament469(const GameLaunchInfo& info)
{
	return IsUnrealTournamentFamily(info) && info.BuildVersion == 469;
}

bool IsDeusEx(const GameLaunchInfo& info)
{
	return info.GameName == "DeusEx";
}

bool IsRune(const GameLaunchInfo& info)
{
	return info.GameName == "Rune";
}

bool IsUndying(const GameLaunchInfo& info)
{
	return info.GameName == "Undying";
}

bool IsHarryPotter(const GameLaunchInfo& info)
{
	return info.GameName == "HP";
}

bool IsGenericGameExecutable(const GameLaunchInfo& info)
{
	return info.GameName == "Game";
}

bool IsKlingonHonorGuard(const GameLaunchInfo& info)
{
	return info.GameName == "Klingons" || info.GameName == "Khg";
}

bool IsNerf(const GameLaunchInfo& info)
{
	return info.GameName == "nerf" || info.GameName == "Nerf";
}

const std::vector<std::string>& UnrealTournamentExecutables()
{
	static const std::vector<std::string> names = { "UnrealTournament", "ut-bin", "ut-bin-x86", "ut-bin-amd64", "ut-amd64", "ut-bin-x64" };
	return names;
}

bool IsUnrealTournamentExecutable(const std::string& gameName)
{
	for (const std::string& name : UnrealTournamentExecutables())
	{
		if (gameName == name)
			return true;
	}
	return false;
}
