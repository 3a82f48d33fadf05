#pragma once

#include "Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// A sine tone of a given frequency and amplitude in every channel, for a given number of frames (0:
// without end). With DryEvery set it gives nothing on every DryEvery-th read, as a movie's sound does
// while its pictures decode.
class ToneSource : public AudioSource
{
public:
	ToneSource(double hz, double seconds, int rate = 44100, int channels = 2, float amplitude = 0.25f)
		: Hz(hz), Rate(rate), Channels(channels), Amplitude(amplitude), TotalFrames(static_cast<uint64_t>(std::llround(seconds * rate)))
	{
	}

	int GetFrequency() const override { return Rate; }
	int GetChannels() const override { return Channels; }
	bool IsFinished() const override { return TotalFrames != 0 && Frame >= TotalFrames; }

	size_t ReadSamples(float* output, size_t count) override
	{
		Reads++;
		if (DryEvery && Reads % DryEvery == 0)
			return 0;
		size_t frames = count / static_cast<size_t>(Channels);
		if (TotalFrames)
			frames = static_cast<size_t>(std::min<uint64_t>(frames, TotalFrames - Frame));
		for (size_t i = 0; i < frames; i++, Frame++)
		{
			float value = Amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979 * Hz * static_cast<double>(Frame) / Rate));
			for (int c = 0; c < Channels; c++)
				output[i * Channels + c] = value;
		}
		return frames * static_cast<size_t>(Channels);
	}

	double Hz;
	int Rate;
	int Channels;
	float Amplitude;
	uint64_t TotalFrames;
	uint64_t Frame = 0;
	uint64_t Reads = 0;
	uint64_t DryEvery = 0;
};
