#include "Utils/BlockCompression.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
	using Texel = std::array<uint8_t, 4>;

	// A block of two end colours whose texels take the indices 0, 1, 2, 3 along every row.
	std::vector<uint8_t> Block(uint16_t c0, uint16_t c1)
	{
		return { uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), 0xE4, 0xE4, 0xE4, 0xE4 };
	}

	Texel At(const std::vector<uint8_t>& rgba, int width, int x, int y)
	{
		const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
		return { p[0], p[1], p[2], p[3] };
	}
}

// Four colours when the first end colour is the larger word, else three and transparent black; the 5- and
// 6-bit channels widen to 8 bits with their top bits repeated.
TEST(BlockCompression, Dxt1BlocksDecodeToTheirColours)
{
	struct Case
	{
		uint16_t C0, C1;
		Texel Colors[4];
	};
	const Case cases[] = {
		{ 0xF800, 0x001F, { { 255, 0, 0, 255 }, { 0, 0, 255, 255 }, { 170, 0, 85, 255 }, { 85, 0, 170, 255 } } },
		{ 0x07E0, 0xFFFF, { { 0, 255, 0, 255 }, { 255, 255, 255, 255 }, { 127, 255, 127, 255 }, { 0, 0, 0, 0 } } },
		{ 0x8410, 0x8410, { { 132, 130, 132, 255 }, { 132, 130, 132, 255 }, { 132, 130, 132, 255 }, { 0, 0, 0, 0 } } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.C0);
		std::vector<uint8_t> rgba(4 * 4 * 4);
		Dxt1::Decode(Block(c.C0, c.C1).data(), 4, 4, rgba.data());
		for (int y = 0; y < 4; y++)
			for (int x = 0; x < 4; x++)
				EXPECT_EQ(At(rgba, 4, x, y), c.Colors[x]) << x << "," << y;
	}
}

// Blocks run row after row; a picture whose sides are not multiples of 4 takes the covering blocks and
// keeps only its own texels.
TEST(BlockCompression, Dxt1PicturesTakeTheBlocksCoveringThem)
{
	EXPECT_EQ(Dxt1::PictureBytes(6, 5), 4u * 8u);
	EXPECT_EQ(Dxt1::PictureBytes(1, 1), 8u);
	EXPECT_EQ(Dxt1::PictureBytes(0, 4), 0u);

	std::vector<uint8_t> blocks;
	for (uint16_t c0 : { 0xF800, 0x07E0, 0x001F, 0xFFFF })
	{
		std::vector<uint8_t> block = Block(c0, 0);
		blocks.insert(blocks.end(), block.begin(), block.end());
	}
	// The guard bytes behind the picture must stay untouched.
	std::vector<uint8_t> rgba(6 * 5 * 4 + 4, 0xAB);
	Dxt1::Decode(blocks.data(), 6, 5, rgba.data());
	EXPECT_EQ(At(rgba, 6, 0, 0), (Texel{ 255, 0, 0, 255 }));
	EXPECT_EQ(At(rgba, 6, 4, 3), (Texel{ 0, 255, 0, 255 }));
	EXPECT_EQ(At(rgba, 6, 0, 4), (Texel{ 0, 0, 255, 255 }));
	EXPECT_EQ(At(rgba, 6, 4, 4), (Texel{ 255, 255, 255, 255 }));
	EXPECT_EQ(At(rgba, 6, 5, 4), (Texel{ 0, 0, 0, 255 })); // index 1 of the last block: c1 = black
	EXPECT_EQ(std::vector<uint8_t>(rgba.end() - 4, rgba.end()), std::vector<uint8_t>(4, 0xAB));
}
