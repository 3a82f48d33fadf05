/*
 * Keeps one host pointer that Install replaces without deleting the old.
 */
#include "NativeHost.h"

namespace
{
	NativeHost* InstalledHost = nullptr;
}

NativeHost* NativeHost::Current()
{
	return InstalledHost;
}

void NativeHost::Install(NativeHost* host)
{
	InstalledHost = host;
}
