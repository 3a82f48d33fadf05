#include "Audio/AudioDevice.h"

#include <atomic>

void* NewSoundHandle()
{
	static std::atomic<uintptr_t> next{ 1 };
	return reinterpret_cast<void*>(next.fetch_add(1));
}
