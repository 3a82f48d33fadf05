/*
 * Checks the mixing audio device at three levels: placement as a pure calculation, mixed blocks
 * pulled by hand from a device that has no output, and whole runs in which the device's own thread
 * feeds an output. Sounds and music are sine tones of known pitch and level, so each result can be
 * judged by its peak frequency and RMS. The threaded tests poll with a bounded number of short
 * sleeps, and read what was written only once the device's scope has closed. The ALSA test depends
 * on configuration that must be in the environment before the process first opens ALSA.
 */
#include "Audio/MixerAudioDevice.h"

#include "Support/TestFiles.h"
#include "Support/ToneSource.h"
#include "Support/WavAnalysis.h"
#include "UObject/Resources/USound.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace
{
	constexpr int Rate = 44100;

	// A mono tone of the given length at 22,050 Hz, already decoded.
	USound* ToneSound(const std::string& name, double hz, double seconds)
	{
		USound* sound = GC::New<USound>(NameString(name), nullptr, ObjectFlags::NoFlags);
		// The peak of 0.5 is what the level checks build on: a sine's RMS is its peak divided by
		// the square root of 2, so this tone at full volume measures about 0.354.
		ToneSource tone(hz, seconds, 22050, 1, 0.5f);
		sound->SampleRate = 22050;
		sound->ChannelCount = 1;
		sound->Samples.resize(static_cast<size_t>(seconds * 22050));
		tone.ReadSamples(sound->Samples.data(), sound->Samples.size());
		return sound;
	}

	// RMS of one channel (0 left, 1 right) of interleaved stereo over the frames from begin up to,
	// but not including, end. The range must not be empty, since the sum is divided by its length,
	// and stereo must hold at least end * 2 values.
	double Rms(const std::vector<float>& stereo, int channel, size_t begin, size_t end)
	{
		double sum = 0.0;
		for (size_t frame = begin; frame < end; frame++)
			sum += stereo[frame * 2 + static_cast<size_t>(channel)] * stereo[frame * 2 + static_cast<size_t>(channel)];
		return std::sqrt(sum / static_cast<double>(end - begin));
	}

	// What an output was given; it outlives the device that owns the output.
	struct Written
	{
		// Held by BufferOutput for each write. The clock test reads Samples without it, after the
		// device that writes them has been destroyed.
		std::mutex Mutex;
		std::vector<int16_t> Samples;
	};

	// An output that keeps what it is given and takes it as fast as it comes.
	class BufferOutput : public PcmOutput
	{
	public:
		explicit BufferOutput(Written& into) : Into(into) {}
		size_t Write(const int16_t* frames, size_t count, bool& waited) override
		{
			// Reports that the write did not block, so the output itself gives the device no
			// pacing and the clock has to.
			waited = false;
			std::lock_guard<std::mutex> lock(Into.Mutex);
			// count is in frames, and a stereo frame is two samples, hence twice as many values
			// are copied.
			Into.Samples.insert(Into.Samples.end(), frames, frames + count * 2);
			return count;
		}
		Written& Into;
	};

	// An output that breaks on its first write.
	class BrokenOutput : public PcmOutput
	{
	public:
		// The failing-output test compares this text exactly, both as the device's error and
		// inside the log line.
		size_t Write(const int16_t*, size_t, bool&) override { throw std::runtime_error("snd_pcm_writei failed: Input/output error"); }
	};

	WavData Stereo16(const std::vector<int16_t>& samples)
	{
		WavData wav;
		wav.Rate = Rate;
		wav.Channels = 2;
		// Dividing by 32768 maps the 16-bit range to -1.0 up to just under 1.0, so 16384 becomes
		// 0.5.
		for (int16_t sample : samples)
			wav.Samples.push_back(sample / 32768.0f);
		return wav;
	}

	// An ALSA configuration of two devices: the default one writes raw 16-bit stereo into a file through
	// the null card, "nocard" is a card that is not there. ALSA reads it once per process.
	const std::string& AlsaFile()
	{
		// The folder is a static declared before path because the initializer of path writes into
		// it; both last until the process ends, so the configuration and the raw file stay
		// available to ALSA.
		static TempFolder folder;
		static const std::string path = [] {
			std::string raw = folder.Path("alsa.raw");
			WriteTestFile(folder.Path("asound.conf"), "pcm.!default {\n type file\n slave.pcm \"silence\"\n file \"" + raw +
				"\"\n format \"raw\"\n}\npcm.silence {\n type null\n}\npcm.nocard {\n type hw\n card \"NoSuchCard\"\n}\n");
			setenv("ALSA_CONFIG_PATH", folder.Path("asound.conf").c_str(), 1);
			return raw;
		}();
		return path;
	}
}

TEST(MixerAudioDeviceTest, PlacementFallsWithDistanceAndPansToTheListenersSides)
{
	// Volume falls linearly to zero at the radius of 1000: a distance of 250 gives 1 - 250/1000 =
	// 0.75, and 5000 stays at 0 rather than going negative. Pan depends on direction only, so a
	// sound 250 to the right is already fully right, and one at the listener's own place is
	// centred.
	struct Case
	{
		vec3 Location;
		int Yaw;
		float Volume;
		float Pan;
	};
	// Facing +X (yaw 0) the right hand is +Y; turned a quarter (yaw 16384) it is -X.
	const Case cases[] = {
		{ vec3(0, 0, 0), 0, 1.0f, 0.0f },
		{ vec3(500, 0, 0), 0, 0.5f, 0.0f },
		{ vec3(0, 250, 0), 0, 0.75f, 1.0f },
		{ vec3(0, -250, 0), 0, 0.75f, -1.0f },
		{ vec3(0, 250, 0), 16384, 0.75f, 0.0f },
		{ vec3(-250, 0, 0), 16384, 0.75f, 1.0f },
		{ vec3(1000, 0, 0), 0, 0.0f, 0.0f },
		{ vec3(5000, 0, 0), 0, 0.0f, 0.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Location.x << "," << c.Location.y << " yaw " << c.Yaw);
		ChannelSettings settings;
		settings.Location = c.Location;
		settings.Radius = 1000.0f;
		Rotator facing;
		facing.Yaw = c.Yaw;
		MixerAudioDevice::Placement placement = MixerAudioDevice::Place(settings, vec3(0.0f), facing, 1.0f);
		EXPECT_NEAR(placement.Volume, c.Volume, 1e-4);
		EXPECT_NEAR(placement.Pan, c.Pan, 1e-4);
	}
}

TEST(MixerAudioDeviceTest, AChannelPlaysItsResampledSoundAtItsPlaceAndVolumeThenEnds)
{
	// With no output given, the test takes the blocks itself through Pull, which makes the number
	// of frames mixed exact and independent of timing.
	MixerAudioDevice device(Rate, 4, nullptr);
	USound* beep = ToneSound("Beep", 441.0, 0.1);
	beep->DeviceHandle = device.AddSound(beep->DeviceHandle, beep->GetSamples());
	void* handle = beep->DeviceHandle;
	ASSERT_NE(handle, nullptr);
	// Passing the handle already held must give the same one back, not a second copy of the sound.
	beep->DeviceHandle = device.AddSound(beep->DeviceHandle, beep->GetSamples());
	EXPECT_EQ(beep->DeviceHandle, handle);

	ChannelSettings right;
	right.Location = vec3(0.0f, 100.0f, 0.0f);
	right.Radius = 200.0f;
	device.PlayChannel(2, beep->DeviceHandle, right, false);
	EXPECT_TRUE(device.IsChannelPlaying(2)) << "a channel plays from the moment it is told to";
	EXPECT_FALSE(device.IsChannelPlaying(1));
	device.Update();

	// 44100 * 2 / 5 is 17640 values, or 8820 stereo frames: 0.2 s, twice the beep's 4410 frames.
	// The windows below therefore fall inside the beep (200 to 4200) and after it (4500 to 8000),
	// clear of its edges.
	std::vector<float> out(static_cast<size_t>(Rate) * 2 / 5);
	device.Pull(out.data(), out.size() / 2);
	// 0.1 s at 22,050 Hz becomes 0.1 s at 44,100 Hz, at half volume, all on the right.
	EXPECT_NEAR(Rms(out, 1, 200, 4200), 0.5 * 0.5 / std::sqrt(2.0), 0.01);
	EXPECT_LT(Rms(out, 0, 200, 4200), 1e-4);
	EXPECT_LT(Rms(out, 1, 4500, 8000), 1e-4);
	WavData wav;
	wav.Rate = Rate;
	wav.Channels = 1;
	for (size_t frame = 0; frame < 4410; frame++)
		wav.Samples.push_back(out[frame * 2 + 1]);
	EXPECT_NEAR(AnalyzeWav(wav).PeakHz, 441.0, 5.0);
	EXPECT_FALSE(device.IsChannelPlaying(2));

	// The sound volume applies at the next update; a stopped channel is quiet at once.
	device.PlayChannel(0, beep->DeviceHandle, ChannelSettings(), true);
	// The tone's peak of 0.5 times the sound volume of 0.5 gives a peak of 0.25, an RMS of about
	// 0.177. The default settings add no loss of their own.
	device.SetVolumes(1.0f, 0.5f, 1.0f);
	device.Update();
	// Only the first 4410 frames of out are filled again, so the checks that follow stay within
	// them.
	device.Pull(out.data(), 4410);
	EXPECT_NEAR(Rms(out, 0, 0, 4410), 0.5 * 0.5 / std::sqrt(2.0), 0.01);
	device.StopChannel(0);
	EXPECT_FALSE(device.IsChannelPlaying(0));
	device.Update();
	device.Pull(out.data(), 4410);
	EXPECT_LT(Rms(out, 0, 0, 4410), 1e-6);
	device.PlayChannel(9, beep->DeviceHandle, ChannelSettings(), false); // beyond the channels: nothing
	EXPECT_FALSE(device.IsChannelPlaying(9));
}

TEST(MixerAudioDeviceTest, ASoundWhoseRateMakesItLastForHoursStaysSilentWithALogLine)
{
	// 10,000 frames: under a second at 22,050 Hz, ten minutes and more at 16 Hz, hours at 1 Hz (about 1.8 GB
	// once resampled for the mix).
	struct Case
	{
		int32_t SampleRate;
		bool Mixed;
	};
	// At 8000 Hz the frames last 10000 / 8000 = 1.25 s and are accepted; at 16 Hz they last 625 s
	// and are refused.
	const Case cases[] = { { 22050, true }, { 8000, true }, { 16, false }, { 1, false } };
	std::vector<float> samples(10000, 0.25f);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.SampleRate);
		MixerAudioDevice device(Rate, 4, nullptr);
		SoundSamples sound{ "Pkg.Hours", samples, 1, c.SampleRate };
		size_t mark = Logger::Get().Lines.size();
		void* handle = device.AddSound(nullptr, sound);
		EXPECT_EQ(handle != nullptr, c.Mixed);
		if (c.Mixed)
		{
			EXPECT_EQ(Logger::Get().Lines.size(), mark);
			continue;
		}
		// Stops the test here if nothing was logged, since the next check reads the last line.
		ASSERT_EQ(Logger::Get().Lines.size(), mark + 1);
		EXPECT_NE(Logger::Get().Lines.back().Text.find("Sound Pkg.Hours is not mixed"), std::string::npos) << Logger::Get().Lines.back().Text;
		// The handle is null for a refused sound; playing it must leave the channel idle.
		device.PlayChannel(0, handle, ChannelSettings(), false);
		EXPECT_FALSE(device.IsChannelPlaying(0));
	}
}

TEST(MixerAudioDeviceTest, TheOutputThreadKeepsToTheClockAndPlaysTheMusicToItsEnd)
{
	// Declared outside the device's scope because the output keeps a reference to it and the
	// device's thread writes through that reference.
	Written written;
	auto start = std::chrono::steady_clock::now();
	{
		MixerAudioDevice device(Rate, 4, std::make_unique<BufferOutput>(written), 40);
		device.PlayMusic(std::make_unique<ToneSource>(440.0, 0.3, Rate, 2));
		device.Update();
		EXPECT_TRUE(device.IsMusicPlaying());
		// Waits about 3 s at the least before giving up, so music that never ends fails the check
		// below instead of hanging the test.
		for (int i = 0; i < 300 && device.IsMusicPlaying(); i++)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		EXPECT_FALSE(device.IsMusicPlaying());
		EXPECT_NEAR(device.GetMusicSecondsPlayed(), 0.3, 0.001);
		EXPECT_EQ(device.GetOutputError(), "");
	}
	// Taken after the device is gone, so the time covers everything the thread wrote. The 0.2 s
	// added to it below is the allowance for sound written ahead of the clock: a run of 0.4 s may
	// hold fewer than 26460 frames.
	double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	WavData wav = Stereo16(written.Samples);
	// An output that never waits gets sound at the pace of the clock, not as fast as the mixer can go.
	EXPECT_LT(wav.Frames(), static_cast<size_t>((elapsed + 0.2) * Rate));
	ASSERT_GT(wav.Frames(), static_cast<size_t>(0.3 * Rate));
	EXPECT_NEAR(AnalyzeWav(wav, 0, static_cast<size_t>(0.25 * Rate)).PeakHz, 440.0, 3.0);
}

TEST(MixerAudioDeviceTest, AFailingOutputStopsTheThreadAndIsLoggedOnce)
{
	MixerAudioDevice device(Rate, 4, std::make_unique<BrokenOutput>());
	// The write fails on the device's thread at a moment the test cannot know, so it polls until
	// the error text appears.
	for (int i = 0; i < 200 && device.GetOutputError().empty(); i++)
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	EXPECT_EQ(device.GetOutputError(), "snd_pcm_writei failed: Input/output error");
	std::vector<std::string> logged;
	// Set only once the error is known, so the line caught is the one Update writes; the second
	// Update shows that it is not repeated. The callback refers to the local vector and must be
	// cleared before that goes out of scope.
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { logged.push_back(line.Text); };
	device.Update();
	device.Update();
	Logger::Get().LineCallback = nullptr;
	EXPECT_EQ(logged, (std::vector<std::string>{ "The ALSA output stopped (snd_pcm_writei failed: Input/output error); sound is off" }));
}

TEST(MixerAudioDeviceTest, AlsaWritesTheMixThroughItsFilePluginAndAMissingCardFailsAtOnce)
{
	// Has to come before any ALSA device is opened here, because this call puts the configuration
	// path into the environment.
	const std::string& path = AlsaFile();
	auto start = std::chrono::steady_clock::now();
	try
	{
		AlsaPcmOutput output("nocard", Rate, 40);
		FAIL() << "a card that is not there opened";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(std::string(e.what()).rfind("snd_pcm_open failed: ", 0), 0u) << e.what();
	}
	EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);

	{
		// The inner scope destroys the device, and the output it owns, before the raw file is read
		// back.
		MixerAudioDevice device(Rate, 4, std::make_unique<AlsaPcmOutput>("default", Rate, 40), 40);
		USound* beep = ToneSound("AlsaBeep", 882.0, 0.2);
		beep->DeviceHandle = device.AddSound(beep->DeviceHandle, beep->GetSamples());
		device.PlayChannel(0, beep->DeviceHandle, ChannelSettings(), false);
		device.Update();
		for (int i = 0; i < 100 && device.IsChannelPlaying(0); i++)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		EXPECT_FALSE(device.IsChannelPlaying(0));
		EXPECT_EQ(device.GetOutputError(), "");
	}
	std::ifstream in(path, std::ios::binary);
	std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
	// The raw file has no header, so its bytes are the interleaved samples themselves; halving the
	// size drops an odd last byte.
	std::vector<int16_t> samples(bytes.size() / 2);
	std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
	WavData wav = Stereo16(samples);
	// The thread wrote silence from its start until the channel's first block.
	size_t onset = static_cast<size_t>(std::find_if(wav.Samples.begin(), wav.Samples.end(), [](float v) { return std::abs(v) > 0.01f; }) - wav.Samples.begin()) / 2;
	// If nothing was louder than the threshold, onset equals the frame count and the test stops
	// here. The window measured next is 0.18 s of the 0.2 s beep, which keeps the silence after it
	// out of the RMS.
	ASSERT_GT(wav.Frames(), onset + static_cast<size_t>(0.2 * Rate));
	WavFigures tone = AnalyzeWav(wav, onset, onset + static_cast<size_t>(0.18 * Rate));
	EXPECT_NEAR(tone.PeakHz, 882.0, 5.0);
	EXPECT_NEAR(tone.Rms, 0.5 / std::sqrt(2.0), 0.02);
}
