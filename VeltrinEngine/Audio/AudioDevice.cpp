/*
 * Makes the handles and the sample copies that output devices work with when a sound is added.
 */
#include "Audio/AudioDevice.h"


#include <algorithm>
#include <atomic>

void* NewSoundHandle()
{
	// Starts at 1, so the first handle is not null; atomic, so two threads cannot draw the same
	// number.
	static std::atomic<uintptr_t> next{ 1 };
	return reinterpret_cast<void*>(next.fetch_add(1));
}

DeviceSamples TakeDeviceSamples(const SoundSamples& sound)
{
	DeviceSamples taken;
	int channels = std::max(sound.Channels, 1);
	size_t frames = sound.Samples.size() / static_cast<size_t>(channels);
	if (frames == 0 || sound.SampleRate <= 0)
		return taken;
	taken.Channels = std::min(channels, 2);
	taken.Samples.resize(frames * static_cast<size_t>(taken.Channels));
	for (size_t frame = 0; frame < frames; frame++)
	{
		for (int c = 0; c < taken.Channels; c++)
			taken.Samples[frame * taken.Channels + c] = sound.Samples[frame * channels + c];
	}
	return taken;
}
