#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where the software mixer's sound goes: interleaved signed 16-bit stereo frames at a fixed rate. Used by
// the mixer device's output thread only.
class PcmOutput
{
public:
	virtual ~PcmOutput() = default;

	// Takes up to count frames, waiting a short while (a tenth of a second at most) for room. Returns the
	// frames taken, 0 when the wait ran out, and sets waited when the output made it wait for room (an
	// output that paces itself). Raises std::runtime_error naming the step when the output fails.
	virtual size_t Write(const int16_t* frames, size_t count, bool& waited) = 0;
};

// ALSA's PCM output, opened without blocking so that a missing or busy card fails at once instead of
// hanging; the writes wait for room through the PCM's own poll with a time-out.
class AlsaPcmOutput : public PcmOutput
{
public:
	// Opens the PCM device by name ("default") for stereo at the rate with the latency in milliseconds;
	// raises std::runtime_error naming the step and ALSA's reason.
	AlsaPcmOutput(const std::string& device, int rate, int latencyMilliseconds);
	~AlsaPcmOutput() override;
	AlsaPcmOutput(const AlsaPcmOutput&) = delete;
	AlsaPcmOutput& operator=(const AlsaPcmOutput&) = delete;

	size_t Write(const int16_t* frames, size_t count, bool& waited) override;

private:
	struct _snd_pcm* Pcm = nullptr;
};
