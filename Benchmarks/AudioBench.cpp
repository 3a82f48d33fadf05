// The music thread's work per buffer, for one second of 44.1 kHz stereo music: pulling the samples from
// the source, converting them to 16-bit and handing them to OpenAL as a buffer, beside a memcpy of the
// same 16-bit bytes. The counters give both as multiples of real time (seconds of audio per second).
#include "Audio/LipSyncLetters.h"
#include "Audio/MixerAudioDevice.h"
#include "Audio/OpenALAudioDevice.h"
#include "Audio/SoftwareMixer.h"
#include "Support/ToneSource.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <benchmark/benchmark.h>
#include <soxr.h>

#include <cmath>
#include <cstdint>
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

// The software mixer with 32 channels of sound playing at rates other than the mixer's (each voice steps
// through its samples at its own pitch), for 10 seconds of 44.1 kHz stereo output in blocks of the mixer
// device's size, beside the same 32 channels resampled by libsoxr alone to 10 seconds each. The counters
// give both as multiples of real time.
namespace
{
	constexpr int MixerChannels = 32;
	constexpr int MixSeconds = 10;

	std::shared_ptr<const MixerSound> MixTone(int channel)
	{
		auto sound = std::make_shared<MixerSound>();
		sound->Channels = 1;
		ToneSource tone(220.0 + 20.0 * channel, 1.0, Rate, 1);
		sound->Samples.resize(Rate);
		tone.ReadSamples(sound->Samples.data(), sound->Samples.size());
		return sound;
	}
}

static void BM_Mixer32ChannelsTenSeconds(benchmark::State& state)
{
	SoftwareMixer mixer(Rate, MixerChannels);
	for (int c = 0; c < MixerChannels; c++)
		mixer.Play(c, MixTone(c), 0.03f, -1.0f + 2.0f * c / (MixerChannels - 1), 0.75f + 0.5f * c / MixerChannels, true);
	mixer.Submit();
	std::vector<float> block(MixerAudioDevice::BlockFrames * 2);
	const size_t blocks = static_cast<size_t>(MixSeconds) * Rate / MixerAudioDevice::BlockFrames;
	for (auto _ : state)
	{
		for (size_t b = 0; b < blocks; b++)
			mixer.Render(block.data(), MixerAudioDevice::BlockFrames);
		benchmark::DoNotOptimize(block.data());
	}
	state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(state.iterations()) * MixSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mixer32ChannelsTenSeconds)->Unit(benchmark::kMillisecond);

static void BM_Soxr32ChannelsTenSeconds(benchmark::State& state)
{
	// Each channel's pitch as a rate change: the input rate that gives 10 seconds at the mixer's rate.
	std::vector<std::vector<float>> inputs;
	std::vector<double> inputRates;
	for (int c = 0; c < MixerChannels; c++)
	{
		double pitch = 0.75 + 0.5 * c / MixerChannels;
		inputRates.push_back(Rate * pitch);
		std::vector<float> input(static_cast<size_t>(MixSeconds * Rate * pitch));
		for (size_t i = 0; i < input.size(); i++)
			input[i] = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * static_cast<double>(i) / (Rate * pitch)));
		inputs.push_back(std::move(input));
	}
	std::vector<float> output(static_cast<size_t>(MixSeconds) * Rate + 64);
	soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
	soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
	for (auto _ : state)
	{
		for (int c = 0; c < MixerChannels; c++)
		{
			size_t done = 0;
			soxr_error_t error = soxr_oneshot(inputRates[static_cast<size_t>(c)], Rate, 1, inputs[static_cast<size_t>(c)].data(), inputs[static_cast<size_t>(c)].size(),
				nullptr, output.data(), output.size(), &done, &io, &quality, nullptr);
			if (error)
			{
				state.SkipWithError(error);
				return;
			}
			benchmark::DoNotOptimize(output.data());
		}
	}
	state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(state.iterations()) * MixSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Soxr32ChannelsTenSeconds)->Unit(benchmark::kMillisecond);

// The lip-sync letters of 10 seconds of speech-like sound at the rates the games' sounds use (a vowel's
// three formants that move each tenth of a second, with pauses and hiss), mono: the time per second of
// sound is the letters' cost of one second, which does not grow with the rate's fall. The lowest rate
// that gets letters is the dearest per second; below it a sound is refused before any work.
namespace
{
	constexpr int LetterSeconds = 10;

	std::vector<float> SpeechLike(int rate)
	{
		std::vector<float> samples(static_cast<size_t>(LetterSeconds) * static_cast<size_t>(rate));
		const size_t step = static_cast<size_t>(rate / LipSyncLetters::LettersPerSecond);
		uint32_t noise = 12345;
		for (size_t i = 0; i < samples.size(); i++)
		{
			size_t letter = i / step;
			double t = static_cast<double>(i) / rate;
			double value = 0.0;
			if (letter % 7 == 5)
			{
				noise = noise * 1664525u + 1013904223u;
				value = 0.2 * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
			}
			else if (letter % 7 != 6)
			{
				double f1 = 300.0 + 100.0 * static_cast<double>(letter % 5), f2 = 900.0 + 350.0 * static_cast<double>(letter % 4);
				value = 0.3 * std::sin(2.0 * M_PI * f1 * t) + 0.15 * std::sin(2.0 * M_PI * f2 * t) + 0.08 * std::sin(2.0 * M_PI * 2600.0 * t);
			}
			samples[i] = static_cast<float>(value);
		}
		return samples;
	}
}

static void BM_LipSyncLettersTenSeconds(benchmark::State& state)
{
	const int rate = static_cast<int>(state.range(0));
	std::vector<float> samples = SpeechLike(rate);
	for (auto _ : state)
	{
		std::vector<char> letters = LipSyncLetters::Compute(samples, 1, rate);
		benchmark::DoNotOptimize(letters.data());
	}
	// The time the letters of one second of sound take.
	state.counters["perSecondOfSound"] = benchmark::Counter(static_cast<double>(state.iterations()) * LetterSeconds,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LipSyncLettersTenSeconds)->Arg(LipSyncLetters::MinimumRate)->Arg(8000)->Arg(11025)->Arg(22050)->Arg(44100)->Unit(benchmark::kMillisecond);

// A 10 KB sound whose header claims 1 Hz (2 hours 47 minutes): refused.
static void BM_LipSyncLettersOneHertzRefused(benchmark::State& state)
{
	std::vector<float> samples(10000, 0.25f);
	for (auto _ : state)
	{
		std::vector<char> letters = LipSyncLetters::Compute(samples, 1, 1);
		benchmark::DoNotOptimize(letters.data());
	}
}
BENCHMARK(BM_LipSyncLettersOneHertzRefused);
