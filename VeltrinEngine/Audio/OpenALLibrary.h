#pragma once

#include "VeltrinFoundation/RuntimeLibrary.h"
#include "RuntimeSonames.h"

#include <AL/al.h>
#include <AL/alc.h>

// openal-soft is opened when the OpenAL output is first made instead of being linked: with the sound
// server libraries it pulls in, loading it cost every program's start-up, while most runs never open it
// (the software mixer over ALSA comes first).
#define VELTRIN_OPENAL_FUNCTIONS(X) \
	X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alDistanceModel) X(alGenBuffers) X(alGenSources) \
	X(alGetError) X(alGetSourcef) X(alGetSourcei) X(alListenerfv) X(alSource3f) X(alSourcePlay) X(alSourceQueueBuffers) \
	X(alSourceStop) X(alSourceUnqueueBuffers) X(alSourcef) X(alSourcefv) X(alSourcei) X(alcCloseDevice) \
	X(alcCreateContext) X(alcDestroyContext) X(alcMakeContextCurrent) X(alcOpenDevice)

struct OpenALLibrary : RuntimeLibraryTable<OpenALLibrary>
{
	VELTRIN_OPENAL_FUNCTIONS(VELTRIN_RUNTIME_FUNCTION)

	static constexpr const char* Sonames[] = { VELTRIN_SONAME_OPENAL };
	static constexpr const char* Purpose = "sound output through OpenAL";
	void FindAll(RuntimeLibrary& libraries) { VELTRIN_OPENAL_FUNCTIONS(VELTRIN_RUNTIME_FIND) }
};

// The table of the OpenAL functions; only to be used once the output exists (its constructor checks Loaded).
inline const OpenALLibrary& Al()
{
	return OpenALLibrary::Get();
}
