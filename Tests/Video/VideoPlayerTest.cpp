/*
 * Checks movie playback from file to output: a small AVI is written to a temporary folder, opened
 * with a fake picture decoder and decoded chunk by chunk while its pictures and sound are taken
 * out. The sound is compared with libavcodec's decoding of the same tone. A separate test covers
 * the window that is cut out of a picture, and the last one reads the sound on a second thread
 * while the main one decodes.
 */
#include "Audio/AudioSource.h"
#include "Support/MovieFixture.h"
#include "Support/TestFiles.h"
#include "VeltrinVideo/VeltrinVideo.h"
#include "Video/MovieCarve.h"
#include "Video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <string>

namespace
{
	class VideoPlayerTest : public testing::Test
	{
	protected:
		std::unique_ptr<VideoPlayer> Open(const TestAvi& avi)
		{
			std::vector<uint8_t> bytes = avi.Write();
			WriteTestFile(Folder.Path("film.avi"), std::string(bytes.begin(), bytes.end()));
			// The empty deleter leaves Fake to the fixture, which outlives the players the tests
			// hold as locals and lets a test read its counter afterwards.
			return VideoPlayer::Create(Folder.Path("film.avi"), std::shared_ptr<IVideoDecoder>(&Fake, [](IVideoDecoder*) {}));
		}

		std::string CreateError(const TestAvi& avi)
		{
			try
			{
				Open(avi);
			}
			catch (const std::runtime_error& e)
			{
				std::string text = e.what();
				return text.substr(0, text.find('\n'));
			}
			return "no error";
		}

		TempFolder Folder;
		FakeVideoDecoder Fake;
	};
}

TEST_F(VideoPlayerTest, PicturesComeInOrderAndTheSoundIsKept)
{
	TestAvi avi;
	avi.Seconds = 1.0;
	std::unique_ptr<VideoPlayer> player = Open(avi);
	EXPECT_EQ(player->GetSoundChannels(), 2);
	EXPECT_EQ(player->GetSoundRate(), 22050);
	EXPECT_EQ(player->TakeNextFrame(), nullptr);

	std::vector<int> numbers;
	MovieFrame* previous = nullptr;
	while (player->DecodeNextChunk())
	{
		while (MovieFrame* frame = player->TakeNextFrame())
		{
			ASSERT_EQ(frame->Width, 4);
			ASSERT_EQ(frame->Height, 3);
			// A 4 x 3 picture has 12 pixels, so index 11 is the last one; the fake's pictures
			// carry their number there.
			numbers.push_back(int(frame->Pixels[11]));
			EXPECT_NE(frame, previous);
			previous = frame;
		}
	}
	EXPECT_FALSE(player->DecodeNextChunk());
	ASSERT_EQ(numbers.size(), 15u);
	for (int i = 0; i < 15; i++)
		EXPECT_EQ(numbers[size_t(i)], i);

	// All the sound, exactly as libavcodec decodes the tone's blocks.
	std::vector<int16_t> expected;
	for (const std::vector<uint8_t>& block : EncodeAdpcmBlocks(MakeTone(2, 22050, 1.0), 2, 22050, 2048))
	{
		std::vector<int16_t> samples = DecodeAdpcmWithLibavcodec(block, 2, 2048);
		expected.insert(expected.end(), samples.begin(), samples.end());
	}
	std::vector<int16_t> sound(expected.size() + 100);
	// ReadSound counts frames, not samples: 1000 stereo frames fill 2000 values, hence the factor
	// 2 in the next offset and in the total.
	size_t first = player->ReadSound(sound.data(), 1000);
	size_t rest = player->ReadSound(sound.data() + first * 2, sound.size());
	EXPECT_EQ(first, 1000u);
	ASSERT_EQ((first + rest) * 2, expected.size());
	sound.resize(expected.size());
	EXPECT_EQ(sound, expected);
	EXPECT_EQ(player->ReadSound(sound.data(), 10), 0u);
}

TEST_F(VideoPlayerTest, FrameIndexFollowsThePictureRate)
{
	// The index is rate / scale * seconds rounded down: 25 / 2 at 1 s is 12.5 and gives 12, 30000
	// / 1001 at 10 s is 299.7 and gives 299. A time before the start gives picture 0.
	const struct
	{
		int Rate, Scale;
		double Seconds;
		int Index;
	} cases[] = { { 15, 1, 0.0, 0 }, { 15, 1, 1.0, 15 }, { 15, 1, 0.99, 14 }, { 25, 2, 1.0, 12 }, { 30000, 1001, 10.0, 299 }, { 15, 1, -1.0, 0 } };
	for (const auto& c : cases)
	{
		TestAvi avi;
		avi.Seconds = 0.2;
		avi.Rate = c.Rate;
		avi.Scale = c.Scale;
		std::unique_ptr<VideoPlayer> player = Open(avi);
		EXPECT_EQ(player->GetFrameIndexAt(c.Seconds), c.Index) << c.Rate << "/" << c.Scale << " at " << c.Seconds;
	}
}

TEST_F(VideoPlayerTest, UnplayableFilesAndPicturesRaise)
{
	TestAvi avi;
	avi.Seconds = 0.2;
	EXPECT_EQ(CreateError(avi), "no error");
	avi.Width = 5000;
	EXPECT_EQ(CreateError(avi), "Movie file " + Folder.Path("film.avi") + " has a picture size of 5000 x 240");

	EXPECT_THROW(VideoPlayer::Create(Folder.Path("missing.avi")), std::runtime_error);

	TestAvi broken;
	broken.Seconds = 0.2;
	// Picture 1 starts with a byte the fake decoder refuses while picture 0 stays good, so the
	// failure comes in mid-film rather than at opening.
	broken.VideoPicture = [](int index) { return std::vector<uint8_t>{ uint8_t(index == 1 ? 0xEE : index), 0 }; };
	std::unique_ptr<VideoPlayer> player = Open(broken);
	try
	{
		while (player->DecodeNextChunk())
		{
		}
		FAIL() << "the broken picture decoded";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(std::string(e.what()).rfind("Could not decode a picture of movie file " + Folder.Path("film.avi"), 0), 0u) << e.what();
	}
	EXPECT_EQ(Fake.Decoded, 1);
}

TEST(MovieCarve, WindowEdgesAndClipping)
{
	int rowsWithTwo = 0;
	for (const MovieWindowSpan& span : GetMovieWindowSpans())
	{
		EXPECT_LT(span.Left, span.Right);
		rowsWithTwo += span.Row == 130;
		if (span.Row == 200)
		{
			EXPECT_EQ(span.Left, 188);
			EXPECT_EQ(span.Right, 449);
		}
	}
	EXPECT_EQ(rowsWithTwo, 2);
	EXPECT_EQ(GetMovieWindowSpans().front().Row, 126);
	EXPECT_EQ(GetMovieWindowSpans().back().Row, 324);

	MovieFrame frame;
	frame.Width = 640;
	frame.Height = 480;
	frame.Pixels.assign(640 * 480, 0xFF123456u);
	CarveMovieWindow(frame);
	// Right is exclusive: row 200 spans 188 to 449, so 448 is the last carved pixel, a
	// half-transparent edge like 188, and 449 keeps its colour.
	const uint32_t* row = &frame.Pixels[200 * 640];
	EXPECT_EQ(row[187], 0xFF123456u);
	EXPECT_EQ(row[188], 0x80000000u);
	EXPECT_EQ(row[189], 0u);
	EXPECT_EQ(row[447], 0u);
	EXPECT_EQ(row[448], 0x80000000u);
	EXPECT_EQ(row[449], 0xFF123456u);
	EXPECT_EQ(frame.Pixels[100 * 640 + 300], 0xFF123456u);
	EXPECT_EQ(frame.Pixels[325 * 640 + 300], 0xFF123456u);

	// A picture smaller than the window keeps to its own pixels.
	MovieFrame small;
	small.Width = 200;
	small.Height = 300;
	small.Pixels.assign(200 * 300, 0xFF123456u);
	// The window reaches down to row 324 but this picture ends at row 299, so rows below it must
	// be skipped as well as columns past 199.
	CarveMovieWindow(small);
	EXPECT_EQ(small.Pixels[260 * 200 + 169], 0xFF123456u);
	EXPECT_EQ(small.Pixels[260 * 200 + 170], 0x80000000u);
	EXPECT_EQ(small.Pixels[260 * 200 + 199], 0u) << "the window runs on past the picture's right edge";
	EXPECT_EQ(small.Pixels[140 * 200 + 199], 0xFF123456u);
}

// The music stream pulls the sound on its own thread while the game thread decodes the pictures.
TEST_F(VideoPlayerTest, AudioSourcePullsWhileThePlayerDecodes)
{
	TestAvi avi;
	avi.Seconds = 1.0;
	std::unique_ptr<VideoPlayer> player = Open(avi);
	std::unique_ptr<AudioSource> source = player->CreateAudioSource();
	EXPECT_EQ(source->GetChannels(), 2);
	EXPECT_EQ(source->GetFrequency(), 22050);

	std::vector<float> pulled;
	std::atomic<bool> decoding{ true };
	std::thread music([&] {
		// An odd size with two channels makes the source show that it hands out whole frames only.
		std::vector<float> buffer(1001);
		while (true)
		{
			// The flag is read before the pull. Read after it, sound decoded between an empty pull
			// and the flag's change would be lost when the loop ends.
			bool last = !decoding;
			size_t count = source->ReadSamples(buffer.data(), buffer.size());
			EXPECT_EQ(count % 2, 0u);
			pulled.insert(pulled.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(count));
			if (last && count == 0)
				break;
		}
	});
	while (player->DecodeNextChunk())
		player->TakeNextFrame();
	decoding = false;
	music.join();
	EXPECT_TRUE(source->IsFinished());

	std::vector<int16_t> expected;
	for (const std::vector<uint8_t>& block : EncodeAdpcmBlocks(MakeTone(2, 22050, 1.0), 2, 22050, 2048))
	{
		std::vector<int16_t> samples = DecodeAdpcmWithLibavcodec(block, 2, 2048);
		expected.insert(expected.end(), samples.begin(), samples.end());
	}
	ASSERT_EQ(pulled.size(), expected.size());
	// The odd step of 97 alternates between left and right samples.
	for (size_t i = 0; i < expected.size(); i += 97)
		EXPECT_EQ(pulled[i], float(expected[i]) / 32768.0f) << i;
	player.reset();
	EXPECT_EQ(source->ReadSamples(pulled.data(), 10), 0u) << "the source outlives the player";
}
