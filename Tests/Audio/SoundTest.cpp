#include "UObject/Resources/TextureTestSupport.h"

#include "Audio/SoftwareMixer.h"
#include "Audio/SoundDecoder.h"
#include "Support/ErrorText.h"
#include "Support/ProbeRun.h"
#include "Support/WavAnalysis.h"
#include "UObject/Resources/UMusic.h"
#include "UObject/Resources/SoundData.h"
#include "UObject/Resources/USound.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{
	// A 440 Hz tone of the given length, the same in every channel.
	std::vector<float> Tone(int rate, int channels, int frames, float amplitude = 0.5f)
	{
		std::vector<float> samples;
		for (int i = 0; i < frames; i++)
			for (int c = 0; c < channels; c++)
				samples.push_back(amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / rate)));
		return samples;
	}

	// The samples encoded by libsndfile in a format of its own (WAV, FLAC, Ogg Vorbis, MP3).
	std::vector<uint8_t> Encode(const std::filesystem::path& dir, int format, int rate, int channels, const std::vector<float>& samples)
	{
		std::filesystem::path path = dir / "encoded.bin";
		SF_INFO info = {};
		info.samplerate = rate;
		info.channels = channels;
		info.format = format;
		SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
		if (!file)
			throw std::runtime_error(std::string("cannot encode: ") + sf_strerror(nullptr));
		sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
		sf_close(file);
		std::ifstream in(path, std::ios::binary);
		return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
	}

	// A sound or music body: the format name, the skip offset (from version 62) pointing at base plus the
	// end of the body, the byte count and the bytes.
	std::vector<uint8_t> ResourceBody(ScriptPackageBuilder& pkg, const std::string& format, const std::vector<uint8_t>& bytes,
		int version, int64_t base = 0, int32_t count = -1)
	{
		ByteWriter out;
		out.Index(pkg.B.Name(format));
		size_t at = out.Size();
		if (version >= 62)
			out.I32(0);
		out.Index(count >= 0 ? count : static_cast<int32_t>(bytes.size()));
		out.Append(bytes);
		if (version >= 62)
		{
			uint32_t end = static_cast<uint32_t>(base + static_cast<int64_t>(out.Size()));
			for (int i = 0; i < 4; i++)
				out.Bytes[at + i] = static_cast<uint8_t>(end >> (8 * i));
		}
		return out.Bytes;
	}


	// Samples compared with the source: same count, each within the tolerance.
	void ExpectSamples(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
	{
		ASSERT_EQ(actual.size(), expected.size());
		float worst = 0.0f;
		for (size_t i = 0; i < actual.size(); i++)
			worst = std::max(worst, std::fabs(actual[i] - expected[i]));
		EXPECT_LE(worst, tolerance);
	}

	const int Pcm16Wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}

// Sounds and music keep their format name and bytes, with the skip offset from version 62 on, and save
// the same body back with the offset pointing behind the bytes.
TEST(SoundTest, SoundAndMusicKeepTheirDataAndSaveItBack)
{
	const std::vector<uint8_t> bytes = { 'R', 'I', 'F', 'F', 1, 2, 3, 4, 5 };
	for (int version : { 61, 62, 69 })
	{
		SCOPED_TRACE("version " + std::to_string(version));
		TextureFixture f(version);
		int32_t soundRef = f.Add("Engine", "Sound", "Beep", {}, ResourceBody(f.Pkg, "wav", bytes, version, 1000));
		int32_t musicRef = f.Add("Engine", "Music", "Song", {}, ResourceBody(f.Pkg, "it", bytes, version, 1000));
		USound* sound = f.Load<USound>(soundRef);
		UMusic* music = f.Load<UMusic>(musicRef);
		ASSERT_TRUE(sound && music);
		EXPECT_EQ(sound->Format.ToString(), "wav");
		EXPECT_EQ(music->Format.ToString(), "it");
		EXPECT_EQ(Bytes(sound->Data), bytes);
		EXPECT_EQ(Bytes(music->Data), bytes);

		// Saved, the body comes back the same, with the skip offset pointing behind the bytes.
		WriterFixture out(version);
		out.Writer.WriteUInt8(0xAA);
		WriteSoundData(out.Writer, sound->Format, sound->Data);
		std::vector<uint8_t> saved = out.Take();
		ScriptPackageBuilder scratch(version);
		std::vector<uint8_t> expected = ResourceBody(scratch, "wav", bytes, version, 1);
		ASSERT_EQ(saved.size(), expected.size() + 1);
		EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 2, saved.end()), std::vector<uint8_t>(expected.begin() + 1, expected.end()));
	}
}

// A byte count past the object's end is an error of that object, not a huge allocation.
TEST(SoundTest, DataCountPastTheObjectIsAnError)
{
	TextureFixture f(69);
	int32_t ref = f.Add("Engine", "Sound", "Broken", {}, ResourceBody(f.Pkg, "wav", { 1, 2, 3 }, 69, 0, 0x3fffffff));
	EXPECT_THROW(f.Load<USound>(ref), std::exception);
}

// Each format decodes to the source's layout and samples: WAV exactly (to 16-bit steps), FLAC losslessly,
// Ogg Vorbis and MP3 to the same length and a close level.
TEST(SoundTest, FormatsDecodeToTheSourceSamples)
{
	struct Case
	{
		const char* Format;
		int SfFormat;
		int Rate;
		int Channels;
		bool Lossy;
	};
	const Case cases[] = {
		{ "wav", Pcm16Wav, 22050, 1, false },
		{ "WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 2, false },
		{ "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, false },
		{ "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, true },
		{ "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, true },
	};
	MiniGame game;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Format);
		int frames = c.Rate / 2;
		std::vector<float> source = Tone(c.Rate, c.Channels, frames);
		std::vector<uint8_t> bytes = Encode(game.Root, c.SfFormat, c.Rate, c.Channels, source);
		DecodedSound sound = DecodeSound(c.Format, bytes.data(), bytes.size());
		EXPECT_EQ(sound.Rate, c.Rate);
		EXPECT_EQ(sound.Channels, c.Channels);
		if (!c.Lossy)
		{
			ExpectSamples(sound.Samples, source, (c.SfFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 ? 1.0f / 64 : 1.0f / 16384);
			continue;
		}
		// Lossy coders add their delay and padding, a few thousand frames at most.
		EXPECT_NEAR(static_cast<double>(sound.Frames()), frames, 3000.0);
		WavData wav{ sound.Rate, sound.Channels, sound.Samples };
		WavFigures figures = AnalyzeWav(wav, static_cast<size_t>(sound.Rate / 10), static_cast<size_t>(sound.Rate * 4 / 10));
		EXPECT_NEAR(figures.PeakHz, 440.0, 10.0);
		EXPECT_NEAR(figures.Rms, 0.5 / std::sqrt(2.0), 0.05);
	}
}

// Data that does not match its format name, or whose header lies, is a clear error of that sound.
TEST(SoundTest, DamagedOrMislabelledDataIsAnError)
{
	MiniGame game;
	std::vector<uint8_t> wav = Encode(game.Root, Pcm16Wav, 22050, 1, Tone(22050, 1, 2000));
	auto patched = [&](size_t at, std::vector<uint8_t> value) {
		std::vector<uint8_t> bytes = wav;
		std::copy(value.begin(), value.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
		return bytes;
	};
	struct Case
	{
		const char* Name;
		const char* Format;
		std::vector<uint8_t> Bytes;
	};
	const Case cases[] = {
		{ "no data", "wav", {} },
		{ "unknown format", "aiff", wav },
		{ "WAV called MP3", "mp3", wav },
		{ "WAV called Ogg", "ogg", wav },
		{ "WAV called FLAC", "flac", wav },
		{ "garbage", "wav", std::vector<uint8_t>(200, 0x5a) },
		{ "no channels", "wav", patched(22, { 0, 0 }) },
		{ "rate of 0", "wav", patched(24, { 0, 0, 0, 0 }) },
		{ "header only", "wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 44) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		EXPECT_THROW(DecodeSound(c.Format, c.Bytes.data(), c.Bytes.size()), std::exception);
	}
	// A data chunk that claims more frames than the file holds gives what is there.
	std::vector<uint8_t> longer = patched(40, { 0xff, 0xff, 0xff, 0x7f });
	DecodedSound sound = DecodeSound("wav", longer.data(), longer.size());
	EXPECT_LE(sound.Frames(), 2000);
}

// A sound decodes once on first use; its duration is its frames over its rate.
TEST(SoundTest, SoundDecodesOnFirstUse)
{
	TextureFixture f(69);
	std::vector<uint8_t> wav = Encode(f.Game.Root, Pcm16Wav, 22050, 1, Tone(22050, 1, 11025));
	int32_t ref = f.Add("Engine", "Sound", "Half", {}, ResourceBody(f.Pkg, "wav", wav, 69));
	USound* sound = f.Load<USound>(ref);
	EXPECT_TRUE(sound->Samples.empty());
	EXPECT_FLOAT_EQ(sound->GetDuration(), 0.5f);
	EXPECT_EQ(sound->SampleRate, 22050);
	EXPECT_EQ(sound->ChannelCount, 1);
	EXPECT_EQ(sound->Samples.size(), 11025u);
}

// Music player sources by extension: only the exact lower-case extensions make a source, a missing file
// raises the reader's error and a bad MP3 the decoder's.
TEST(SoundTest, AudioSourcesFromFilesByExtension)
{
	MiniGame game;
	std::vector<float> tone = Tone(22050, 2, 4410);
	auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
		std::filesystem::path path = game.Root / name;
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
		return path.string();
	};
	std::string wav = write("a.wav", Encode(game.Root, Pcm16Wav, 22050, 2, tone));
	std::unique_ptr<AudioSource> source = CreateAudioSource(wav, false);
	ASSERT_TRUE(source);
	EXPECT_EQ(source->GetFrequency(), 22050);
	EXPECT_EQ(source->GetChannels(), 2);
	std::vector<float> read(tone.size() + 100);
	EXPECT_EQ(source->ReadSamples(read.data(), read.size()), tone.size());
	EXPECT_TRUE(source->IsFinished());

	EXPECT_FALSE(CreateAudioSource(write("a.WAV", Encode(game.Root, Pcm16Wav, 22050, 2, tone)), false));
	EXPECT_FALSE(CreateAudioSource(write("a.xm", { 1, 2, 3 }), false));
	std::string badMp3 = write("bad.mp3", std::vector<uint8_t>(100, 0));
	EXPECT_EQ(FirstErrorLine([&] { CreateAudioSource(badMp3, false); }), "mp3dec_ex_open_buf failed on " + badMp3 + ": no MPEG audio frame in the 100 bytes");
	EXPECT_EQ(FirstErrorLine([&] { CreateAudioSource(write("bad.ogg", { 1, 2, 3 }), false); }), "Unable to read ogg file");
	EXPECT_EQ(FirstErrorLine([&] { CreateAudioSource(write("bad.flac", { 1, 2, 3 }), false); }), "Could not open flac file");
	EXPECT_THROW(CreateAudioSource((game.Root / "missing.wav").string(), false), std::exception);

	// An Ogg source loops when asked: it gives more than the stream holds.
	std::string ogg = write("loop.ogg", Encode(game.Root, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2, tone));
	std::unique_ptr<AudioSource> looping = CreateAudioSource(ogg, true);
	std::vector<float> many(tone.size() * 3);
	size_t total = 0;
	for (int i = 0; i < 10 && total < many.size(); i++)
		total += looping->ReadSamples(many.data() + total, many.size() - total);
	EXPECT_EQ(total, many.size());
	EXPECT_FALSE(looping->IsFinished());
}

// An MP3 or MP2 failure says what failed, and the sound it is about names itself: a packaged sound by its
// package and name in its one log line and in Decode's error, a file by its path.
TEST(SoundTest, MpegFailuresSayWhatFailedAndWhichSound)
{
	TextureFixture f(69);
	std::vector<uint8_t> high = Encode(f.Game.Root, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, Tone(44100, 1, 4410));
	std::vector<uint8_t> changing = Encode(f.Game.Root, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 2, Tone(22050, 2, 4410));
	changing.insert(changing.begin(), high.begin(), high.end());
	struct Case
	{
		const char* Name;
		std::vector<uint8_t> Bytes;
		std::string What;
	};
	const Case cases[] = {
		{ "Zeros", std::vector<uint8_t>(100, 0), "no MPEG audio frame in the 100 bytes" },
		{ "Changing", changing, "its format changes midway, from 1 channel at 44100 Hz to 2 channels at 22050 Hz" },
	};
	std::vector<int32_t> refs;
	for (const Case& c : cases)
		refs.push_back(f.Add("Engine", "Sound", c.Name, {}, ResourceBody(f.Pkg, "mp3", c.Bytes, 69)));
	for (size_t i = 0; i < std::size(cases); i++)
	{
		const Case& c = cases[i];
		SCOPED_TRACE(c.Name);
		EXPECT_EQ(FirstErrorLine([&] { DecodeSound("mp2", c.Bytes.data(), c.Bytes.size()); }), "mp3dec_ex_open_buf failed: " + c.What);
		USound* sound = f.Load<USound>(refs[i]);
		size_t mark = Logger::Get().Lines.size();
		EXPECT_FALSE(sound->TryDecode());
		ASSERT_EQ(Logger::Get().Lines.size(), mark + 1);
		EXPECT_EQ(Logger::Get().Lines[mark].Text, "Sound Tex." + std::string(c.Name) + " cannot play: mp3dec_ex_open_buf failed: " + c.What);
		EXPECT_EQ(FirstErrorLine([&] { sound->Decode(); }), "Sound Tex." + std::string(c.Name) + " cannot be decoded: mp3dec_ex_open_buf failed: " + c.What);
		std::filesystem::path path = f.Game.Root / (std::string(c.Name) + ".mp3");
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.Bytes.data()), static_cast<std::streamsize>(c.Bytes.size()));
		EXPECT_EQ(FirstErrorLine([&] { CreateAudioSource(path.string(), false); }), "mp3dec_ex_open_buf failed on " + path.string() + ": " + c.What);
	}
}
