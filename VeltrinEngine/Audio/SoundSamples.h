#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// A decoded sound as the output devices take it: interleaved samples of Channels channels at SampleRate
// frames a second, and its name for what a device reports about it.
struct SoundSamples
{
	std::string_view Name;
	std::span<const float> Samples;
	int32_t Channels = 0;
	int32_t SampleRate = 0;
};
