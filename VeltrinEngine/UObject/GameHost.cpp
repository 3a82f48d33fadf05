/*
 * Holds the installed host as a plain pointer without owning it.
 */
#include "UObject/GameHost.h"

namespace
{
	GameHost* InstalledHost = nullptr;
}

GameHost* GameHost::Current()
{
	return InstalledHost;
}

void GameHost::Install(GameHost* host)
{
	InstalledHost = host;
}
