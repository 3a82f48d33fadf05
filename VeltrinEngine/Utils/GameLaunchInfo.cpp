#include "Utils/GameLaunchInfo.h"

static GameLaunchInfo& RunningInfo()
{
	static GameLaunchInfo info;
	return info;
}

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
	RunningInfo() = info;
}

bool IsUnreal227(const GameLaunchInfo& info)
{
	return info.GameName == "Unreal" && info.BuildVersion == 227;
}

bool IsUnrealTournamentFamily(const GameLaunchInfo& info)
{
	static const char* const names[] = { "UnrealTournament", "ut-bin", "ut-bin-x86", "ut-bin-amd64", "ut-amd64", "ut-bin-x64" };
	for (const char* name : names)
	{
		if (info.GameName == name)
			return true;
	}
	return false;
}
