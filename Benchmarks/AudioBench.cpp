// The music thread's work per buffer, for one second of 44.1 kHz stereo music: pulling the samples from
// the source, converting them to 16-bit and handing them to OpenAL as a buffer, beside a memcpy of the
// same 16-bit bytes. The counters give both as multiples of real time (seconds of audio per second).
#include "Audio/OpenALAudioDevice.h"
#include "Support/ToneSource.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
	constexpr int Rate = 44100;
	constexpr size_t FramesPerBuffer = Rate / OpenALAudioDevice::BuffersPerSecond;
	constexpr int BuffersPerSecond = OpenALAudioDevice::BuffersPerSecond;

	// An OpenAL context on the output that discards everything, for the buffer uploads.
	struct NullOutput
	{
		NullOutput()
		{
			setenv("ALSOFT_DRIVERS", "null", 1);
			Device = alcOpenDevice(nullptr);
			Context = Device ? alcCreateContext(Device, nullptr) : nullptr;
			if (Context)
			{
				alcMakeContextCurrent(Context);
				alGenBuffers(1, &Buffer);
			}
		}
		~NullOutput()
		{
			if (Context)
			{
				alDeleteBuffers(1, &Buffer);
				alcMakeContextCurrent(nullptr);
				alcDestroyContext(Context);
			}
			if (Device)
				alcCloseDevice(Device);
		}
		ALCdevice* Device = nullptr;
		ALCcontext* Context = nullptr;
		ALuint Buffer = 0;
	};
}

static void BM_MusicThreadSecondOfAudio(benchmark::State& state)
{
	NullOutput output;
	if (!output.Context)
	{
		state.SkipWithError("no OpenAL null output");
		return;
	}
	ToneSource source(440.0, 0.0, Rate, 2);
	std::vector<float> floatBlock;
	std::vector<int16_t> pcm(FramesPerBuffer * 2);
	for (auto _ : state)
	{
		for (int i = 0; i < BuffersPerSecond; i++)
		{
			PullPcm16(source, floatBlock, pcm.data(), FramesPerBuffer, 2);
			alBufferData(output.Buffer, AL_FORMAT_STEREO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), Rate);
		}
		benchmark::ClobberMemory();
	}
	state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MusicThreadSecondOfAudio)->Unit(benchmark::kMicrosecond);

static void BM_MemcpySecondOfAudio(benchmark::State& state)
{
	std::vector<int16_t> from(FramesPerBuffer * 2, 1), to(FramesPerBuffer * 2);
	for (auto _ : state)
	{
		for (int i = 0; i < BuffersPerSecond; i++)
		{
			std::memcpy(to.data(), from.data(), from.size() * sizeof(int16_t));
			benchmark::DoNotOptimize(to.data());
		}
		benchmark::ClobberMemory();
	}
	state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemcpySecondOfAudio)->Unit(benchmark::kMicrosecond);
