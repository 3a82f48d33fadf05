#include "Audio/OpenALAudioDevice.h"

#include "Support/TestFiles.h"
#include "UObject/Resources/USound.h"
#include "Support/ToneSource.h"
#include "Support/WavAnalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
	// openal-soft reads its configuration once per process, when the first device opens: every test of
	// this program plays through the wave backend into one file, which each new device writes afresh.
	const std::string& WaveFile()
	{
		static TempFolder folder;
		static const std::string path = [] {
			std::string wav = folder.Path("out.wav");
			WriteTestFile(folder.Path("alsoft.conf"), "[wave]\nfile=" + wav + "\n");
			setenv("ALSOFT_DRIVERS", "wave", 1);
			setenv("ALSOFT_CONF", folder.Path("alsoft.conf").c_str(), 1);
			return wav;
		}();
		return path;
	}

	void Wait(double seconds)
	{
		std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
	}

	// The first frame that is not silent.
	size_t Onset(const WavData& wav)
	{
		for (size_t frame = 0; frame < wav.Frames(); frame++)
		{
			if (std::abs(wav.Samples[frame * static_cast<size_t>(wav.Channels)]) > 0.01f)
				return frame;
		}
		return wav.Frames();
	}

	// A tone that says when it is destroyed.
	class TrackedTone : public ToneSource
	{
	public:
		TrackedTone(double hz, bool& destroyed) : ToneSource(hz, 0.0), Destroyed(destroyed) {}
		~TrackedTone() override { Destroyed = true; }
		bool& Destroyed;
	};
}

TEST(OpenALAudioDeviceTest, PlaysATonesWholeLengthAtItsFrequencyAndLevel)
{
	const std::string& path = WaveFile();
	{
		OpenALAudioDevice device(44100);
		device.PlayMusic(std::make_unique<ToneSource>(440.0, 0.5));
		EXPECT_TRUE(device.IsMusicPlaying());
		for (int i = 0; i < 500 && device.IsMusicPlaying(); i++)
			Wait(0.01);
		EXPECT_FALSE(device.IsMusicPlaying());
		EXPECT_NEAR(device.GetMusicSecondsPlayed(), 0.5, 1e-6);
	}
	WavData wav = ReadWav(path);
	EXPECT_EQ(wav.Rate, 44100);
	size_t onset = Onset(wav);
	WavFigures tone = AnalyzeWav(wav, onset, onset + 22050);
	EXPECT_NEAR(tone.PeakHz, 440.0, 2.0);
	EXPECT_NEAR(tone.Rms, 0.25 / std::sqrt(2.0), 0.02);
	// After the tone's half second the stream is silent again.
	EXPECT_LT(AnalyzeWav(wav, onset + 22050 + 2205, onset + 22050 + 6615).Rms, 1e-3);
}

TEST(OpenALAudioDeviceTest, ASwappedSourceTakesOverAndStopLeavesSilence)
{
	const std::string& path = WaveFile();
	bool firstDestroyed = false, secondDestroyed = false;
	{
		OpenALAudioDevice device(44100);
		device.PlayMusic(std::make_unique<TrackedTone>(440.0, firstDestroyed));
		Wait(0.4);
		device.PlayMusic(std::make_unique<TrackedTone>(880.0, secondDestroyed));
		Wait(0.4);
		EXPECT_TRUE(firstDestroyed);
		EXPECT_FALSE(secondDestroyed);
		device.PlayMusic(nullptr);
		Wait(0.4);
		EXPECT_TRUE(secondDestroyed);
		EXPECT_FALSE(device.IsMusicPlaying());
	}
	WavData wav = ReadWav(path);
	size_t onset = Onset(wav);
	auto at = [&](double seconds) { return onset + static_cast<size_t>(seconds * wav.Rate); };
	EXPECT_NEAR(AnalyzeWav(wav, at(0.05), at(0.3)).PeakHz, 440.0, 2.0);
	EXPECT_NEAR(AnalyzeWav(wav, at(0.5), at(0.75)).PeakHz, 880.0, 2.0);
	EXPECT_LT(AnalyzeWav(wav, at(0.95), at(1.1)).Rms, 1e-3);
}

TEST(OpenALAudioDeviceTest, ASourceThatRunsDryPlaysSilenceAndGoesOn)
{
	WaveFile();
	OpenALAudioDevice device(44100);
	auto tone = std::make_unique<ToneSource>(440.0, 0.0);
	tone->DryEvery = 2;
	ToneSource* source = tone.get();
	device.PlayMusic(std::move(tone));
	Wait(0.4);
	EXPECT_TRUE(device.IsMusicPlaying());
	EXPECT_GT(device.GetMusicSecondsPlayed(), 0.1);
	EXPECT_GT(source->Reads, 4u);
}

TEST(OpenALAudioDeviceTest, PullPcm16TakesTheFirstTwoChannelsAndClips)
{
	std::vector<float> block;
	int16_t out[8] = {};
	ToneSource mono(0.0, 4.0 / 44100, 44100, 1);
	EXPECT_EQ(PullPcm16(mono, block, out, 4, 2), 4u);

	// A source with four channels and values beyond full scale: channels 0 and 1 of each frame, clipped.
	struct Fixed : AudioSource
	{
		int GetFrequency() const override { return 8000; }
		int GetChannels() const override { return 4; }
		size_t ReadSamples(float* output, size_t count) override
		{
			const float values[] = { 2.0f, -2.0f, 0.5f, 0.5f, 0.5f, -0.5f, 9.0f, 9.0f };
			size_t n = std::min(count, Given < 1 ? size_t(8) : size_t(0));
			std::copy(values, values + n, output);
			Given++;
			return n;
		}
		int Given = 0;
	} fixed;
	EXPECT_EQ(PullPcm16(fixed, block, out, 4, 2), 2u);
	const int16_t expected[8] = { 32767, -32767, 16384, -16384, 0, 0, 0, 0 }; // the two missing frames are silent
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(out[i], expected[i]) << i;

	float special[3] = { std::nanf(""), 1.0f, -1.0f };
	int16_t converted[3] = {};
	ConvertToPcm16(special, converted, 3);
	EXPECT_EQ(converted[0], 0);
	EXPECT_EQ(converted[1], 32767);
	EXPECT_EQ(converted[2], -32767);
}

// A channel plays its sound at its place: at the listener at full level, beyond its radius not at all, and
// the channel stops being busy when the sound has played.
TEST(OpenALAudioDeviceTest, ChannelsPlayAddedSoundsFadingToSilenceAtTheirRadius)
{
	const std::string& path = WaveFile();
	USound* near = GC::New<USound>(NameString("Near"), nullptr, ObjectFlags::NoFlags);
	USound* far = GC::New<USound>(NameString("Far"), nullptr, ObjectFlags::NoFlags);
	for (USound* sound : { near, far })
	{
		ToneSource tone(sound == near ? 440.0 : 880.0, 0.3, 22050, 1);
		sound->SampleRate = 22050;
		sound->ChannelCount = 1;
		sound->Samples.resize(6615);
		ASSERT_EQ(tone.ReadSamples(sound->Samples.data(), sound->Samples.size()), sound->Samples.size());
	}
	{
		OpenALAudioDevice device(44100);
		device.SetListener(vec3(0.0f), Rotator());
		near->DeviceHandle = device.AddSound(near->DeviceHandle, near->GetSamples());
		far->DeviceHandle = device.AddSound(far->DeviceHandle, far->GetSamples());
		void* handle = near->DeviceHandle;
		ASSERT_NE(handle, nullptr);
		near->DeviceHandle = device.AddSound(near->DeviceHandle, near->GetSamples());
		EXPECT_EQ(near->DeviceHandle, handle) << "a sound is added once";
		EXPECT_FALSE(device.IsChannelPlaying(0));

		ChannelSettings here;
		here.Radius = 1000.0f;
		ChannelSettings beyond = here;
		beyond.Location = vec3(0.0f, 2000.0f, 0.0f);
		device.PlayChannel(0, near->DeviceHandle, here, false);
		device.PlayChannel(1, far->DeviceHandle, beyond, false);
		EXPECT_TRUE(device.IsChannelPlaying(0));
		// The position goes forward through the sound's 0.3 seconds while it plays (0 once it ended).
		double position = 0.0;
		for (int i = 0; i < 200 && (device.IsChannelPlaying(0) || device.IsChannelPlaying(1)); i++)
		{
			double now = device.GetChannelSeconds(0);
			EXPECT_LE(now, 0.3 + 1e-6);
			if (now > 0.0)
			{
				EXPECT_GE(now, position);
				position = now;
			}
			Wait(0.01);
		}
		EXPECT_FALSE(device.IsChannelPlaying(0));
		EXPECT_FALSE(device.IsChannelPlaying(1));
		EXPECT_EQ(device.GetChannelSeconds(0), 0.0);
		EXPECT_EQ(device.GetChannelSeconds(5), 0.0);
		device.StopChannel(5); // never used: nothing happens
	}
	WavData wav = ReadWav(path);
	size_t onset = Onset(wav);
	ASSERT_LT(onset, wav.Frames());
	WavFigures tone = AnalyzeWav(wav, onset, onset + 11025);
	EXPECT_NEAR(tone.PeakHz, 440.0, 3.0);
	EXPECT_GT(tone.Rms, 0.05);
}
