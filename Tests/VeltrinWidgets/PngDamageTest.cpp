#include "Support/PngFixture.h"
#include "VeltrinWidgets/Core/PngDecoder.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
	const std::set<int> KnownCodes = { 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
		33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 55, 63, 64, 69 };

	// A damaged file either decodes to a whole image or fails with one of the decoder's codes and no
	// output; the sanitizers catch any read or write outside the buffers on the way.
	void ExpectCleanResult(const std::vector<uint8_t>& file)
	{
		std::vector<uint8_t> pixels;
		int64_t width = 0, height = 0;
		int code = ReadPngImage(pixels, width, height, file.data(), file.size(), true);
		if (code == 0)
		{
			ASSERT_EQ(pixels.size(), size_t(width * height * 4));
		}
		else
		{
			ASSERT_TRUE(KnownCodes.count(code)) << code;
			ASSERT_TRUE(pixels.empty());
		}
	}

	std::vector<std::vector<uint8_t>> SampleFiles()
	{
		PngTestImage palette = MakeRandomPngImage(13, 11, 2, 3, 1, 5, 4);
		PngTestImage deep = MakeRandomPngImage(24, 16, 16, 6, 0, 6);
		PngTestImage grey = MakeRandomPngImage(17, 5, 8, 0, 1, 7);
		return {
			EncodePngFile(palette, { { "PLTE", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } }, { "tRNS", { 9, 99 } } }, DeflateBlocks::Any, 40),
			EncodePngFile(deep, {}, DeflateBlocks::Dynamic),
			EncodePngFile(grey, { { "tRNS", { 0, 3 } } }, DeflateBlocks::Fixed),
		};
	}
}

TEST(PngDamage, EveryTruncationAndByteChange)
{
	for (const std::vector<uint8_t>& file : SampleFiles())
	{
		for (size_t length = 0; length <= file.size(); length++)
			ExpectCleanResult(std::vector<uint8_t>(file.begin(), file.begin() + length));
		for (size_t pos = 0; pos < file.size(); pos++)
		{
			for (uint8_t value : { uint8_t(0), uint8_t(0xff), uint8_t(file[pos] ^ 1), uint8_t(file[pos] ^ 0x80) })
			{
				std::vector<uint8_t> damaged = file;
				damaged[pos] = value;
				ExpectCleanResult(damaged);
			}
		}
	}
}

// Random runs of damage inside the compressed data of a larger image drive the inflater through its
// error paths.
TEST(PngDamage, RandomDamageInCompressedData)
{
	PngTestImage image = MakeRandomPngImage(64, 48, 8, 2, 0, 8);
	std::vector<uint8_t> file = EncodePngFile(image, {}, DeflateBlocks::Dynamic, 1 << 20);
	const size_t dataStart = 33 + 8, dataEnd = file.size() - 12 - 4;
	uint32_t state = 12345;
	auto next = [&state]() {
		state = state * 1664525u + 1013904223u;
		return state >> 8;
	};
	for (int round = 0; round < 3000; round++)
	{
		std::vector<uint8_t> damaged = file;
		int changes = 1 + int(next() % 4);
		for (int i = 0; i < changes; i++)
			damaged[dataStart + next() % (dataEnd - dataStart)] = uint8_t(next());
		ExpectCleanResult(damaged);
	}
}
