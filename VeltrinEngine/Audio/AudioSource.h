#pragma once

#include <cstddef>
#include <cstdint>

// A pull source of interleaved float samples (-1 .. 1) at a fixed rate and channel count: music, a
// movie's sound, a test tone. The output device pulls it from its own thread; a source is used by one
// thread at a time.
class AudioSource
{
public:
	virtual ~AudioSource() = default;

	virtual int GetFrequency() const = 0;
	virtual int GetChannels() const = 0;
	// Writes up to count samples (count is a multiple of the channel count) and returns how many it
	// wrote. Fewer than asked means that no more are ready now: at the end when IsFinished says so,
	// otherwise the source has run dry for the moment (a movie still decoding) and is asked again later.
	virtual size_t ReadSamples(float* output, size_t count) = 0;
	// Whether every sample has been read.
	virtual bool IsFinished() const { return false; }
};

// Converts float samples to signed 16-bit ones, clipping at full scale.
void ConvertToPcm16(const float* input, int16_t* output, size_t count);
