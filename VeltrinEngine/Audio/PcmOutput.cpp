/*
 * Plays interleaved stereo frames through an ALSA PCM opened in non-blocking mode. The constructor
 * opens the PCM and sets its format; Write then hands frames over, or waits for room or recovers
 * the PCM and returns 0, so that the caller can offer the same frames again. What ALSA can't
 * recover from leaves as an exception through Fail.
 */
#include "Audio/PcmOutput.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace
{
	// ALSA's own messages would go to standard error; its failures reach the caller as exceptions.
	void Quiet(const char*, int, const char*, int, const char*, ...)
	{
	}

	[[noreturn]] void Fail(const char* step, int error)
	{
		throw std::runtime_error(std::string(step) + " failed: " + snd_strerror(error));
	}
}

AlsaPcmOutput::AlsaPcmOutput(const std::string& device, int rate, int latencyMilliseconds)
{
	snd_lib_error_set_handler(Quiet);
	int error = snd_pcm_open(&Pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
	if (error < 0)
	{
		Pcm = nullptr;
		Fail("snd_pcm_open", error);
	}
	// ALSA takes microseconds, and anything under 10 ms is raised to it: 5 becomes 10000.
	unsigned int latency = static_cast<unsigned int>(std::max(latencyMilliseconds, 10)) * 1000u;
	error = snd_pcm_set_params(Pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, static_cast<unsigned int>(rate), 1, latency);
	if (error < 0)
	{
		// A constructor that throws gets no destructor call, so the PCM is closed here.
		snd_pcm_close(Pcm);
		Pcm = nullptr;
		Fail("snd_pcm_set_params", error);
	}
}

AlsaPcmOutput::~AlsaPcmOutput()
{
	if (Pcm)
		snd_pcm_close(Pcm);
}

size_t AlsaPcmOutput::Write(const int16_t* frames, size_t count, bool& waited)
{
	waited = false;
	snd_pcm_sframes_t written = snd_pcm_writei(Pcm, frames, static_cast<snd_pcm_uframes_t>(count));
	if (written == -EAGAIN)
	{
		waited = true;
		int ready = snd_pcm_wait(Pcm, 100);
		if (ready < 0 && snd_pcm_recover(Pcm, ready, 1) < 0)
			Fail("snd_pcm_wait", ready);
		return 0;
	}
	if (written < 0)
	{
		// An underrun or a suspend: prepare the PCM again and go on.
		int error = snd_pcm_recover(Pcm, static_cast<int>(written), 1);
		if (error < 0)
			Fail("snd_pcm_writei", error);
		return 0;
	}
	// This may be less than count; the rest is still the caller's to write.
	return static_cast<size_t>(written);
}
