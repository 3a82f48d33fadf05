/*
 * Checks the sound decoder against libavcodec sample by sample, then the limits of the factories
 * and the error results for bad input, and last the conversion of YUV planes to BGRA pixels.
 * Decoders come from factory functions as raw pointers and are held in shared pointers that
 * release them through DecoderRelease. Samples are read from the decoder after a Decode call has
 * answered OutputReady.
 */
#include "Support/MovieFixture.h"
#include "VeltrinVideo/PixelConversion.h"
#include "VeltrinVideo/VeltrinVideo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
	// The result is null when the factory refuses. A shared_ptr built with a deleter calls it for
	// a null pointer too, so DecoderRelease has to accept null.
	std::shared_ptr<IAudioDecoder> MakeAudioDecoder(int channels, int blockAlign)
	{
		return std::shared_ptr<IAudioDecoder>(CreateAudioDecoder(channels, blockAlign), DecoderRelease());
	}
}

// Each block, and a chunk of several blocks at once, decodes to exactly what libavcodec's own decoder
// gives for it.
TEST(VeltrinVideo, AdpcmMatchesLibavcodec)
{
	const struct
	{
		int Channels, Rate, BlockAlign;
	} cases[] = { { 1, 22050, 256 }, { 2, 22050, 2048 }, { 2, 11025, 1024 } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Channels) + " channels, blocks of " + std::to_string(c.BlockAlign));
		std::vector<std::vector<uint8_t>> blocks = EncodeAdpcmBlocks(MakeTone(c.Channels, c.Rate, 0.5), c.Channels, c.Rate, c.BlockAlign);
		// With several blocks, the joined chunk below really differs from a single block.
		ASSERT_GT(blocks.size(), 2u);
		std::shared_ptr<IAudioDecoder> decoder = MakeAudioDecoder(c.Channels, c.BlockAlign);
		ASSERT_NE(decoder, nullptr);
		std::vector<int16_t> all;
		std::vector<uint8_t> joined;
		for (const std::vector<uint8_t>& block : blocks)
		{
			std::vector<int16_t> reference = DecodeAdpcmWithLibavcodec(block, c.Channels, c.BlockAlign);
			ASSERT_EQ(decoder->Decode(block.data(), int(block.size())), VideoDecode::OutputReady);
			// The sample count is per channel, so stereo has twice as many values. It is asserted
			// before the next line reads that many from the decoder's pointer.
			ASSERT_EQ(size_t(decoder->GetSampleCount()) * size_t(c.Channels), reference.size());
			EXPECT_EQ(std::vector<int16_t>(decoder->GetSamples(), decoder->GetSamples() + reference.size()), reference);
			all.insert(all.end(), reference.begin(), reference.end());
			joined.insert(joined.end(), block.begin(), block.end());
		}
		// The same decoder goes on to take all blocks in one chunk. The result must equal the
		// references laid end to end, so nothing from the earlier calls may remain in it.
		ASSERT_EQ(decoder->Decode(joined.data(), int(joined.size())), VideoDecode::OutputReady);
		EXPECT_EQ(std::vector<int16_t>(decoder->GetSamples(), decoder->GetSamples() + size_t(decoder->GetSampleCount()) * size_t(c.Channels)), all);
	}
}

TEST(VeltrinVideo, FactoriesRefuseWhatTheyCannotDecode)
{
	// The sizes 6 for one channel and 13 for two are one byte short of 7 per channel, which is why
	// 14 is accepted for two below. 65537 is one above 65536.
	for (auto [channels, blockAlign] : { std::pair{ 0, 256 }, { 3, 256 }, { 1, 6 }, { 2, 13 }, { 1, 65537 }, { -1, -1 } })
		EXPECT_EQ(MakeAudioDecoder(channels, blockAlign), nullptr) << channels << " " << blockAlign;
	EXPECT_NE(MakeAudioDecoder(2, 14), nullptr);
}

TEST(VeltrinVideo, BadInputIsAnErrorResultNotACrash)
{
	std::shared_ptr<IAudioDecoder> audio = MakeAudioDecoder(2, 2048);
	uint8_t shortBlock[5] = { 1, 2, 3, 4, 5 };
	// Five bytes are less than even the smallest stereo block accepted, 14 bytes.
	EXPECT_EQ(audio->Decode(shortBlock, int(sizeof(shortBlock))), VideoDecode::Error);
	EXPECT_EQ(audio->Decode(shortBlock, -1), VideoDecode::Error);
	EXPECT_EQ(audio->Decode(nullptr, 10), VideoDecode::Error);

	std::shared_ptr<IVideoDecoder> video(CreateVideoDecoder(), DecoderRelease());
	ASSERT_NE(video, nullptr);
	std::vector<uint8_t> garbage(300);
	// The formula gives the same mixed bytes on every run, wrapping at 256: index 1 gives 48,
	// index 7 gives 270 - 256 = 14.
	for (size_t i = 0; i < garbage.size(); i++)
		garbage[i] = uint8_t(i * 37 + 11);
	garbage[0] = 0;
	EXPECT_EQ(video->Decode(garbage.data(), int(garbage.size())), VideoDecode::Error);
	EXPECT_EQ(video->Decode(garbage.data(), -5), VideoDecode::Error);
	// For a single byte the test only demands that no picture is reported, not which other result
	// comes back.
	EXPECT_NE(video->Decode(garbage.data(), 1), VideoDecode::OutputReady);
}

TEST(PixelConversion, StudioRangeYuvToBgraWithSharedChroma)
{
	// A 4 x 2 picture with chroma shared by 2 x 2 pixels: the left half grey levels, the right half red.
	const uint8_t luma[8] = { 16, 235, 81, 81, 16, 235, 81, 81 };
	const uint8_t u[2] = { 128, 90 };
	const uint8_t v[2] = { 128, 240 };
	YuvPlanes planes;
	planes.Planes[0] = luma;
	planes.Planes[1] = u;
	planes.Planes[2] = v;
	planes.Strides[0] = 4;
	planes.Strides[1] = planes.Strides[2] = 2;
	planes.Width = 4;
	planes.Height = 2;
	// A shift of 1 halves both directions, so 4 x 2 pixels need 2 x 1 chroma values, and pixel 7
	// uses the same pair as pixel 2.
	planes.ChromaShiftX = planes.ChromaShiftY = 1;
	uint32_t pixels[8];
	ConvertYuvToBgra(planes, pixels);
	EXPECT_EQ(pixels[0], 0xFF000000u);
	EXPECT_EQ(pixels[1], 0xFFFFFFFFu);
	EXPECT_EQ(pixels[4], 0xFF000000u) << "the second row reads the first chroma row";
	uint32_t red = pixels[2];
	EXPECT_EQ(red, pixels[3]);
	EXPECT_EQ(red, pixels[7]);
	// By the usual BT.601 weights, red is 1.164 * (81 - 16) + 1.596 * (240 - 128), about 254,
	// while green and blue come out near 0. The bounds leave room for rounding.
	EXPECT_GE((red >> 16) & 0xFF, 250u);
	EXPECT_LE((red >> 8) & 0xFF, 5u);
	EXPECT_LE(red & 0xFF, 5u);
}
