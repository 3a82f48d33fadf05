/*
 * Keeps the one installed host pointer, without taking ownership of it.
 */
#include "Render/RenderHost.h"

namespace
{
	RenderHost* InstalledHost = nullptr;
}

RenderHost* RenderHost::Current()
{
	return InstalledHost;
}

void RenderHost::Install(RenderHost* host)
{
	InstalledHost = host;
}
