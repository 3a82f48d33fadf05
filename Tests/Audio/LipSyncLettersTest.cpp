#include "UObject/Resources/TextureTestSupport.h"

#include "Audio/LipSyncLetters.h"
#include "Audio/SoundDecoder.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "UObject/Resources/USound.h"
#include "Utils/GC.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
	constexpr int Rate = 22050;

	// One formant-like peak: a frequency in Hz and its amplitude.
	using Peaks = std::vector<std::pair<double, double>>;

	// A steady tone of a few peaks, seconds long, mono.
	std::vector<float> Tone(const Peaks& peaks, double seconds, int rate = Rate)
	{
		std::vector<float> samples(static_cast<size_t>(seconds * rate));
		for (size_t i = 0; i < samples.size(); i++)
		{
			double value = 0.0;
			for (const auto& [hz, amplitude] : peaks)
				value += amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate);
			samples[i] = static_cast<float>(value);
		}
		return samples;
	}

	// White noise from a fixed seed.
	std::vector<float> Noise(double seconds, float amplitude)
	{
		std::vector<float> samples(static_cast<size_t>(seconds * Rate));
		uint32_t state = 12345;
		for (float& sample : samples)
		{
			state = state * 1664525u + 1013904223u;
			sample = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
		}
		return samples;
	}

	std::vector<float> Join(std::initializer_list<std::vector<float>> parts)
	{
		std::vector<float> all;
		for (const std::vector<float>& part : parts)
			all.insert(all.end(), part.begin(), part.end());
		return all;
	}

	std::string Letters(const std::vector<float>& samples, int channels = 1, int rate = Rate)
	{
		std::vector<char> letters = LipSyncLetters::Compute(samples, channels, rate);
		return std::string(letters.begin(), letters.end());
	}

	const Peaks OpenVowel = { { 700, 0.3 }, { 1200, 0.2 }, { 2600, 0.08 } };
	const Peaks WideVowel = { { 300, 0.3 }, { 2300, 0.15 }, { 2900, 0.08 } };

	// The bytes of a 16-bit WAV file of the mono samples.
	std::vector<uint8_t> WavBytes(const TempFolder& folder, const std::vector<float>& samples)
	{
		std::string path = folder.Path("sound.wav");
		SaveWavFile(path, Rate, 1, samples.data(), samples.size());
		std::ifstream in(path, std::ios::binary);
		return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
	}

	// A PCM WAV file written byte by byte, so that its header may claim any rate: frames of the open vowel
	// as sampled at 22,050 Hz (whatever rate the header gives), the same in every channel.
	std::vector<uint8_t> PcmWav(uint32_t rate, uint16_t channels, uint16_t bits, size_t frames)
	{
		std::vector<float> tone = Tone(OpenVowel, static_cast<double>(frames) / Rate);
		const uint32_t bytesPerFrame = channels * (bits / 8u);
		const uint32_t dataSize = static_cast<uint32_t>(frames) * bytesPerFrame;
		std::vector<uint8_t> out;
		auto text = [&](const char* four) { out.insert(out.end(), four, four + 4); };
		auto u16 = [&](uint32_t v) { out.insert(out.end(), { uint8_t(v), uint8_t(v >> 8) }); };
		auto u32 = [&](uint32_t v) { out.insert(out.end(), { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) }); };
		text("RIFF");
		u32(36 + dataSize);
		text("WAVE");
		text("fmt ");
		u32(16);
		u16(1);
		u16(channels);
		u32(rate);
		u32(rate * bytesPerFrame);
		u16(bytesPerFrame);
		u16(bits);
		text("data");
		u32(dataSize);
		for (size_t f = 0; f < frames; f++)
		{
			for (uint16_t c = 0; c < channels; c++)
			{
				if (bits == 8)
					out.push_back(static_cast<uint8_t>(std::lround(128.0 + 127.0 * tone[f])));
				else
					u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767.0 * tone[f]))));
			}
		}
		return out;
	}

	// The log lines written while an action runs.
	std::vector<std::string> LoggedBy(const std::function<void()>& action)
	{
		size_t mark = Logger::Get().Lines.size();
		action();
		std::vector<std::string> logged;
		for (size_t i = mark; i < Logger::Get().Lines.size(); i++)
			logged.push_back(Logger::Get().Lines[i].Text);
		return logged;
	}

	USound* NewSound(const std::string& name, const std::vector<uint8_t>& bytes)
	{
		USound* sound = GC::New<USound>(NameString(name), nullptr, ObjectFlags::NoFlags);
		sound->Format = NameString("wav");
		Array<uint8_t> data;
		data.resize(bytes.size());
		std::copy(bytes.begin(), bytes.end(), data.data());
		sound->Data = MappedBytes(std::move(data));
		return sound;
	}
}

// Each mouth shape from a steady sound whose spectrum has its marks, the same letter in every step, at the
// rates the games' sounds use.
TEST(LipSyncLettersTest, ASteadySoundGivesOneLetterThroughout)
{
	struct Case
	{
		const char* Name;
		std::vector<float> Samples;
		int SampleRate;
		const char* Expected;
	};
	const Case cases[] = {
		{ "silence", std::vector<float>(Rate / 2, 0.0f), Rate, "XXXXX" },
		{ "open vowel", Tone(OpenVowel, 0.5), Rate, "AAAAA" },
		{ "open vowel at 11025 Hz", Tone(OpenVowel, 0.5, 11025), 11025, "AAAAA" },
		{ "open vowel at 44100 Hz", Tone(OpenVowel, 0.5, 44100), 44100, "AAAAA" },
		{ "wide vowel", Tone(WideVowel, 0.5), Rate, "EEEEE" },
		{ "round vowel", Tone({ { 500, 0.3 }, { 900, 0.15 } }, 0.5), Rate, "OOOOO" },
		{ "narrow round vowel", Tone({ { 300, 0.3 }, { 800, 0.12 } }, 0.5), Rate, "UUUUU" },
		{ "hum", Tone({ { 150, 0.3 }, { 250, 0.2 } }, 0.5), Rate, "MMMMM" },
		{ "flat hiss", Noise(0.5, 0.3f), Rate, "FFFFF" },
		{ "sharp hiss", Tone({ { 4500, 0.1 }, { 5200, 0.1 }, { 6100, 0.1 }, { 6900, 0.1 } }, 0.5), Rate, "TTTTT" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		EXPECT_EQ(Letters(c.Samples, 1, c.SampleRate), c.Expected);
	}
}

// Letters follow the sound step by step: two tones alternating at the letter rate alternate their letters,
// a pause rests, a much quieter stretch closes the lips, and the same samples give the same letters again,
// in stereo too.
TEST(LipSyncLettersTest, LettersFollowTheSoundStepByStepAndRepeat)
{
	const double step = 1.0 / LipSyncLetters::LettersPerSecond;
	std::vector<float> alternating;
	for (int i = 0; i < 5; i++)
		alternating = Join({ alternating, Tone(OpenVowel, step), Tone(WideVowel, step) });
	EXPECT_EQ(Letters(alternating), "AEAEAEAEAE");
	EXPECT_EQ(Letters(alternating), Letters(alternating));

	std::vector<float> stereo;
	for (float sample : alternating)
		stereo.insert(stereo.end(), { sample, sample });
	EXPECT_EQ(Letters(stereo, 2), "AEAEAEAEAE");

	std::vector<float> quiet = Tone(OpenVowel, 0.2);
	for (float& sample : quiet)
		sample *= 0.1f;
	EXPECT_EQ(Letters(Join({ Tone(OpenVowel, 0.3), std::vector<float>(Rate / 5, 0.0f), Tone(OpenVowel, 0.2), quiet, Tone(OpenVowel, 0.1) })),
		"AAAXXAAMMA");
}

// A letter for each step begun: a sound shorter than a step has one; a sound without frames, channels or a
// rate has none, and a sample that is not a number counts as silence. Positions outside the letters rest.
TEST(LipSyncLettersTest, CountsAndPositions)
{
	EXPECT_EQ(Letters(Tone(OpenVowel, 0.25)), "AAA");
	EXPECT_EQ(Letters(Tone(OpenVowel, 0.02)), "A");
	EXPECT_EQ(Letters({}), "");
	EXPECT_EQ(Letters(Tone(OpenVowel, 0.2), 0), "");
	EXPECT_EQ(Letters(Tone(OpenVowel, 0.2), 1, 0), "");
	EXPECT_EQ(Letters(std::vector<float>(Rate / 5, std::nanf(""))), "XX");

	std::vector<char> letters = { 'A', 'E', 'O' };
	EXPECT_EQ(LipSyncLetters::At(letters, 0.0), 'A');
	EXPECT_EQ(LipSyncLetters::At(letters, 0.15), 'E');
	EXPECT_EQ(LipSyncLetters::At(letters, 0.299), 'O');
	EXPECT_EQ(LipSyncLetters::At(letters, 0.3), 'X');
	EXPECT_EQ(LipSyncLetters::At(letters, -0.01), 'X');
	EXPECT_EQ(LipSyncLetters::At(letters, std::nan("")), 'X');
	EXPECT_EQ(LipSyncLetters::At({}, 0.0), 'X');
}

// A sound's letters come from its decoded samples once and stay with it; a damaged sound has none and
// says so in one log line, however often it is asked.
TEST(LipSyncLettersTest, ASoundKeepsItsLettersAndADamagedOneHasNoneAndOneLogLine)
{
	TempFolder folder;
	USound* sound = NewSound("Speech", WavBytes(folder, Tone(OpenVowel, 0.3)));
	const std::vector<char>& letters = sound->GetPhonemes();
	EXPECT_EQ(std::string(letters.begin(), letters.end()), "AAA");
	EXPECT_EQ(&sound->GetPhonemes(), &sound->Phonemes);
	sound->Phonemes[0] = 'E';
	EXPECT_EQ(sound->GetPhonemes()[0], 'E') << "computed again";

	std::vector<uint8_t> damaged = WavBytes(folder, Tone(OpenVowel, 0.3));
	damaged.resize(44);
	std::fill(damaged.begin() + 20, damaged.end(), 0);
	USound* broken = NewSound("Broken", damaged);
	size_t mark = Logger::Get().Lines.size();
	EXPECT_TRUE(broken->GetPhonemes().empty());
	EXPECT_TRUE(broken->GetPhonemes().empty());
	EXPECT_FALSE(broken->TryDecode());
	std::vector<std::string> logged;
	for (size_t i = mark; i < Logger::Get().Lines.size(); i++)
		logged.push_back(Logger::Get().Lines[i].Text);
	ASSERT_EQ(logged.size(), 1u);
	EXPECT_EQ(logged[0].rfind("Sound Broken cannot play: ", 0), 0u) << logged[0];
}

// lipsync on a WAV file: the count and rate, then the letters as one text; a file that does not decode has
// none.
TEST(LipSyncLettersTest, TheProbePrintsTheLettersOfAWavFile)
{
	TempFolder folder;
	std::vector<float> samples = Join({ Tone(OpenVowel, 0.2), std::vector<float>(Rate / 10, 0.0f), Tone(WideVowel, 0.2) });
	std::string path = folder.Path("speech.wav");
	SaveWavFile(path, Rate, 1, samples.data(), samples.size());
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "lipsync", path });
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(OutputLines(result.Out), (std::vector<std::string>{ "letters 5 rate 10", "AAXEE" }));

	std::string bad = folder.Path("bad.wav");
	WriteTestFile(bad, std::string(100, 'z'));
	result = RunProbe(VE_PROBE_PATH, { "lipsync", bad });
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(OutputLines(result.Out), (std::vector<std::string>{ "letters 0 rate 10", "" }));
	EXPECT_NE(result.Err.find("log: Sound bad cannot play: "), std::string::npos) << result.Err;
}

// lipsync on a sound of a package, found in the game folder as the engine finds it.
TEST(LipSyncLettersTest, TheProbePrintsTheLettersOfAPackagedSound)
{
	TextureFixture f(69);
	TempFolder folder;
	std::vector<uint8_t> wav = WavBytes(folder, Join({ Tone(WideVowel, 0.3), std::vector<float>(Rate / 5, 0.0f) }));
	ByteWriter body;
	body.Index(f.Pkg.B.Name("wav"));
	body.I32(0);
	body.Index(static_cast<int32_t>(wav.size()));
	body.Append(wav);
	f.Add("Engine", "Sound", "Speech", {}, body.Bytes);
	f.Open();
	std::vector<std::string> args = { "lipsync", "--root", f.Game.Root.string(), "--game", f.Game.Info.GameName, "--engine",
		std::to_string(f.Game.Info.EngineVersion), "--build", std::to_string(f.Game.Info.BuildVersion), (f.Game.Root / "System").string(),
		"Tex", "Speech" };
	ProbeResult result = RunProbe(VE_PROBE_PATH, args);
	EXPECT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(OutputLines(result.Out), (std::vector<std::string>{ "letters 5 rate 10", "EEEXX" }));
}

// The work of the letters follows the sound's length in seconds, whatever rate its header claims: each
// letter costs at most a 2048-sample window, its transform and a 1025-bin spectrum smoothed over at most
// 83 bins (100,000 steps), and a rate too low for speech (where a few kilobytes would be hours of sound) is
// refused before any work, with one log line.
TEST(LipSyncLettersTest, WorkFollowsTheSecondsOfTheSoundAtEveryRate)
{
	constexpr uint64_t StepsPerLetter = 100000;
	constexpr size_t Frames = 8820;
	for (uint32_t rate : { 1u, 7u, 100u, 4000u, 8000u, 22050u, 44100u })
	{
		for (uint16_t channels : { uint16_t(1), uint16_t(2) })
		{
			for (uint16_t bits : { uint16_t(8), uint16_t(16) })
			{
				SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels, " + std::to_string(bits) + " bits");
				std::vector<uint8_t> wav = PcmWav(rate, channels, bits, Frames);
				DecodedSound decoded = DecodeSound("wav", wav.data(), wav.size());
				ASSERT_EQ(decoded.Frames(), static_cast<int64_t>(Frames));
				LipSyncLetters::Work work;
				std::vector<char> letters = LipSyncLetters::Compute(decoded.Samples, decoded.Channels, decoded.Rate, &work);

				USound* sound = NewSound("Speech", wav);
				std::vector<std::string> logged = LoggedBy([&] { sound->GetPhonemes(); });
				EXPECT_EQ(sound->Phonemes, letters);
				if (rate < 4000)
				{
					EXPECT_TRUE(letters.empty());
					EXPECT_EQ(work.SamplesMixed + work.Letters + work.LetterSteps, 0u);
					ASSERT_EQ(logged.size(), 1u);
					EXPECT_EQ(logged[0], "Sound Speech has no lip-sync letters: its rate of " + std::to_string(rate) +
						" Hz is below the 4000 Hz that speech needs");
					continue;
				}
				const uint64_t stepsOfTheDuration = static_cast<uint64_t>(std::ceil(decoded.Seconds() * LipSyncLetters::LettersPerSecond));
				EXPECT_EQ(letters.size(), stepsOfTheDuration);
				EXPECT_EQ(work.Letters, stepsOfTheDuration);
				EXPECT_LE(work.LetterSteps, stepsOfTheDuration * StepsPerLetter);
				EXPECT_EQ(work.SamplesMixed, Frames * channels);
				EXPECT_EQ(logged, std::vector<std::string>{});
			}
		}
	}
}

// Letters computed on a thread of their own are the letters computed at once; a job dropped before its
// letters are taken stops and goes without a trace.
TEST(LipSyncLettersTest, ABackgroundJobGivesTheSameLettersAndMayBeDropped)
{
	std::vector<float> samples;
	for (int i = 0; i < 10; i++)
		samples = Join({ samples, Tone(OpenVowel, 0.1), Tone(WideVowel, 0.1), std::vector<float>(Rate / 10, 0.0f) });
	LipSyncLetters::Job job(samples, 1, Rate);
	EXPECT_EQ(job.Take(), LipSyncLetters::Compute(samples, 1, Rate));
	EXPECT_TRUE(job.Take().empty()) << "taken once";

	std::vector<float> longSpeech = Tone(OpenVowel, 30.0);
	for (int i = 0; i < 3; i++)
		LipSyncLetters::Job dropped(longSpeech, 1, Rate);
}

// The game thread's letters: the first ask starts them off the thread and gets none yet; once there they
// are the sound's Phonemes. A sound that cannot have letters answers at once, with none and its log line.
TEST(LipSyncLettersTest, TheGameThreadStartsTheLettersAndTakesThemWhenTheyAreThere)
{
	TempFolder folder;
	USound* sound = NewSound("Speech", WavBytes(folder, Tone(OpenVowel, 0.3)));
	EXPECT_EQ(sound->GetPhonemesIfReady(), nullptr);
	EXPECT_FALSE(sound->PhonemesComputed);
	const std::vector<char>& letters = sound->GetPhonemes();
	EXPECT_EQ(std::string(letters.begin(), letters.end()), "AAA");
	EXPECT_EQ(sound->GetPhonemesIfReady(), &sound->Phonemes);

	USound* hostile = NewSound("Hostile", PcmWav(7, 1, 8, 10000));
	std::vector<std::string> logged = LoggedBy([&] {
		const std::vector<char>* none = hostile->GetPhonemesIfReady();
		ASSERT_NE(none, nullptr);
		EXPECT_TRUE(none->empty());
		EXPECT_TRUE(hostile->GetPhonemes().empty());
	});
	EXPECT_EQ(logged.size(), 1u);
}
