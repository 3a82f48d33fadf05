#include "Audio/SoftwareMixer.h"

#include "Support/ToneSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
	std::shared_ptr<MixerSound> Constant(int channels, int frames, float left, float right = 0.0f)
	{
		auto sound = std::make_shared<MixerSound>();
		sound->Channels = channels;
		for (int i = 0; i < frames; i++)
		{
			sound->Samples.push_back(left);
			if (channels == 2)
				sound->Samples.push_back(right);
		}
		return sound;
	}

	// Renders blocks until the mixer reports the end; the frames rendered up to it.
	std::vector<float> RenderAll(SoftwareMixer& mixer, size_t block = 256)
	{
		std::vector<float> out, buffer(block * 2);
		while (true)
		{
			size_t frames = mixer.Render(buffer.data(), block);
			out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(frames * 2));
			if (frames < block)
				return out;
		}
	}
}

// Volume and pan set each side's level; mono plays on both sides, stereo keeps its sides; channels add up.
TEST(SoftwareMixerTest, VolumePanAndChannelsMix)
{
	struct Case
	{
		float Volume, Pan;
		int Channels;
		float Left, Right;
	};
	const Case cases[] = {
		{ 1.0f, 0.0f, 1, 0.5f, 0.5f },
		{ 0.5f, 0.0f, 1, 0.25f, 0.25f },
		{ 1.0f, -1.0f, 1, 0.5f, 0.0f },
		{ 1.0f, 1.0f, 1, 0.0f, 0.5f },
		{ 1.0f, 0.0f, 2, 0.5f, -0.25f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Volume) + " " + std::to_string(c.Pan) + " " + std::to_string(c.Channels));
		SoftwareMixer mixer(44100, 4);
		mixer.Play(2, Constant(c.Channels, 100, 0.5f, -0.25f), c.Volume, c.Pan, 1.0f, false);
		mixer.Submit();
		std::vector<float> out = RenderAll(mixer);
		ASSERT_EQ(out.size(), 200u);
		EXPECT_FLOAT_EQ(out[0], c.Left);
		EXPECT_FLOAT_EQ(out[1], c.Right);
		EXPECT_FALSE(mixer.IsPlaying(2));
	}

	SoftwareMixer mixer(44100, 4);
	mixer.Play(0, Constant(1, 50, 0.25f), 1.0f, 0.0f, 1.0f, false);
	mixer.Play(1, Constant(1, 80, 0.5f), 1.0f, 0.0f, 1.0f, false);
	mixer.Submit();
	std::vector<float> out = RenderAll(mixer);
	ASSERT_EQ(out.size(), 160u);
	EXPECT_FLOAT_EQ(out[0], 0.75f);
	EXPECT_FLOAT_EQ(out[120], 0.5f);
}

// Commands reach the output only when submitted; pitch changes the length; a looping sound plays on until
// stopped; a channel number outside the mixer is ignored.
TEST(SoftwareMixerTest, CommandsPitchLoopAndStop)
{
	SoftwareMixer mixer(44100, 2);
	mixer.Play(0, Constant(1, 1000, 0.5f), 1.0f, 0.0f, 2.0f, false);
	mixer.Play(7, Constant(1, 1000, 0.5f), 1.0f, 0.0f, 1.0f, false);
	std::vector<float> block(512);
	EXPECT_EQ(mixer.Render(block.data(), 256), 0u);
	mixer.Submit();
	EXPECT_TRUE(mixer.IsPlaying(0));
	EXPECT_EQ(RenderAll(mixer).size(), 1000u);

	mixer.Play(1, Constant(1, 100, 0.5f), 1.0f, 0.0f, 1.0f, true);
	mixer.Submit();
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(mixer.Render(block.data(), 256), 256u);
	EXPECT_TRUE(mixer.IsPlaying(1));
	// The position of a loop starts again at its end: 2560 frames into a loop of 100.
	EXPECT_DOUBLE_EQ(mixer.GetPosition(1), 60.0);
	mixer.Stop(1);
	mixer.Submit();
	EXPECT_FALSE(mixer.IsPlaying(1));
	EXPECT_EQ(mixer.GetPosition(1), 0.0);
	EXPECT_EQ(mixer.Render(block.data(), 256), 0u);

	// A played channel is at 0 until a block plays it; the pitch moves it faster through its sound.
	mixer.Play(0, Constant(1, 1000, 0.5f), 1.0f, 0.0f, 2.0f, false);
	mixer.Submit();
	EXPECT_EQ(mixer.GetPosition(0), 0.0);
	mixer.Render(block.data(), 100);
	EXPECT_DOUBLE_EQ(mixer.GetPosition(0), 200.0);
	EXPECT_EQ(mixer.GetPosition(-1), 0.0);
	EXPECT_EQ(mixer.GetPosition(2), 0.0);
}

// The music stream plays beside the channels at its volume, resampled to the mixer's rate, and ends with
// its source.
TEST(SoftwareMixerTest, MusicStreamPlaysAtItsVolume)
{
	SoftwareMixer mixer(44100, 1);
	mixer.SetMusic(std::make_unique<ToneSource>(441.0, 0.5, 22050, 2, 0.5f));
	mixer.SetMusicVolume(0.5f);
	mixer.Submit();
	std::vector<float> out = RenderAll(mixer);
	EXPECT_NEAR(static_cast<double>(out.size() / 2), 22050.0, 2.0);
	float peak = 0.0f;
	for (float v : out)
		peak = std::max(peak, std::fabs(v));
	EXPECT_NEAR(peak, 0.25f, 0.01f);
}

// The output thread renders while the game thread queues and submits: the mixer's state stays consistent
// (the sanitizers see any unguarded sharing).
TEST(SoftwareMixerTest, OutputThreadAndGameThreadShareOnlyTheQueue)
{
	SoftwareMixer mixer(44100, 8);
	std::atomic<bool> done = false;
	std::thread output([&] {
		std::vector<float> block(512);
		while (!done)
			mixer.Render(block.data(), 256);
	});
	auto sound = Constant(1, 300, 0.1f);
	for (int i = 0; i < 2000; i++)
	{
		mixer.Play(i % 8, sound, 1.0f, 0.0f, 1.0f + (i % 3) * 0.5f, i % 5 == 0);
		mixer.Update((i + 3) % 8, 0.5f, 0.2f, 1.0f);
		if (i % 7 == 0)
			mixer.Stop((i + 1) % 8);
		mixer.Submit();
		mixer.IsPlaying(i % 8);
	}
	done = true;
	output.join();
}
