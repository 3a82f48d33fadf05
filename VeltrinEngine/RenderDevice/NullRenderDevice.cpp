/*
 * Counts frame calls and holds the caller's hit size pointer from Lock until Unlock, which writes
 * through it once.
 */
#include "RenderDevice/NullRenderDevice.h"

void NullRenderDevice::Flush(bool allowPrecache)
{
	Flushes++;
	PrecacheRequested = allowPrecache;
}

void NullRenderDevice::Lock(vec4, vec4, vec4, uint8_t*, int32_t* hitSize)
{
	Locks++;
	HitSize = hitSize;
}

void NullRenderDevice::Unlock(bool)
{
	Unlocks++;
	// A hit-test frame hits nothing.
	if (HitSize)
		*HitSize = 0;
	HitSize = nullptr;
}
