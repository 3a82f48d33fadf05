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
		BlockCompression::Decode(BlockCompression::Codec::BC1, Block(c.C0, c.C1).data(), 4, 4, rgba.data());
		for (int y = 0; y < 4; y++)
			for (int x = 0; x < 4; x++)
				EXPECT_EQ(At(rgba, 4, x, y), c.Colors[x]) << x << "," << y;
	}
}

// Blocks run row after row; a picture whose sides are not multiples of 4 takes the covering blocks and
// keeps only its own texels.
TEST(BlockCompression, Dxt1PicturesTakeTheBlocksCoveringThem)
{
	EXPECT_EQ(BlockCompression::PictureBytes(BlockCompression::Codec::BC1, 6, 5), 4u * 8u);
	EXPECT_EQ(BlockCompression::PictureBytes(BlockCompression::Codec::BC1, 1, 1), 8u);
	EXPECT_EQ(BlockCompression::PictureBytes(BlockCompression::Codec::BC1, 0, 4), 0u);

	std::vector<uint8_t> blocks;
	for (uint16_t c0 : { 0xF800, 0x07E0, 0x001F, 0xFFFF })
	{
		std::vector<uint8_t> block = Block(c0, 0);
		blocks.insert(blocks.end(), block.begin(), block.end());
	}
	// The guard bytes behind the picture must stay untouched.
	std::vector<uint8_t> rgba(6 * 5 * 4 + 4, 0xAB);
	BlockCompression::Decode(BlockCompression::Codec::BC1, blocks.data(), 6, 5, rgba.data());
	EXPECT_EQ(At(rgba, 6, 0, 0), (Texel{ 255, 0, 0, 255 }));
	EXPECT_EQ(At(rgba, 6, 4, 3), (Texel{ 0, 255, 0, 255 }));
	EXPECT_EQ(At(rgba, 6, 0, 4), (Texel{ 0, 0, 255, 255 }));
	EXPECT_EQ(At(rgba, 6, 4, 4), (Texel{ 255, 255, 255, 255 }));
	EXPECT_EQ(At(rgba, 6, 5, 4), (Texel{ 0, 0, 0, 255 })); // index 1 of the last block: c1 = black
	EXPECT_EQ(std::vector<uint8_t>(rgba.end() - 4, rgba.end()), std::vector<uint8_t>(4, 0xAB));
}

// Texels of one block for the channels the other codes add: texel 0 and texel 15 of each (the GPU
// comparison of the render device tests holds the interpolations).
TEST(BlockCompression, ChannelsOfTheOtherCodes)
{
	using BlockCompression::Codec;
	const std::vector<uint8_t> white = { 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0 }; // a four-colour block of white
	auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
		a.insert(a.end(), b.begin(), b.end());
		return a;
	};
	struct Case
	{
		Codec C;
		std::vector<uint8_t> Block;
		Texel First, Last;
	};
	const Case cases[] = {
		// Explicit alpha: four bits per texel, texel 0 in the low nibble.
		{ Codec::BC2, join({ 0x0F, 0, 0, 0, 0, 0, 0, 0xF0 }, white), { 255, 255, 255, 255 }, { 255, 255, 255, 255 } },
		{ Codec::BC2, join({ 0x05, 0, 0, 0, 0, 0, 0, 0x30 }, white), { 255, 255, 255, 85 }, { 255, 255, 255, 51 } },
		// Interpolated alpha with a0 <= a1: index 6 is 0 and index 7 is 255 (texel 15 takes the top 3 bits).
		{ Codec::BC3, join({ 10, 20, 6, 0, 0, 0, 0, 0xE0 }, white), { 255, 255, 255, 0 }, { 255, 255, 255, 255 } },
		// One channel: red, green and blue 0, alpha 255; a signed end below 0 is 0.
		{ Codec::BC4, { 200, 100, 0, 0, 0, 0, 0, 0 }, { 200, 0, 0, 255 }, { 200, 0, 0, 255 } },
		{ Codec::BC4Signed, { 0x81, 0x7F, 0, 0, 0, 0, 0, 0xE0 }, { 0, 0, 0, 255 }, { 255, 0, 0, 255 } },
		{ Codec::BC5, { 30, 40, 0, 0, 0, 0, 0, 0, 70, 80, 0, 0, 0, 0, 0, 0 }, { 30, 70, 0, 255 }, { 30, 70, 0, 255 } },
		// BC7 without a mode bit is reserved: transparent black. Mode 6 with all ends 0x7F and p-bits 1, every
		// index 0: white, opaque.
		{ Codec::BC7, std::vector<uint8_t>(16, 0), { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
		{ Codec::BC7, { 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0, 0, 0, 0, 0, 0, 0 }, { 255, 255, 255, 255 }, { 255, 255, 255, 255 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.C));
		ASSERT_EQ(c.Block.size(), BlockCompression::BlockBytes(c.C));
		std::vector<uint8_t> rgba(64);
		BlockCompression::Decode(c.C, c.Block.data(), 4, 4, rgba.data());
		EXPECT_EQ(At(rgba, 4, 0, 0), c.First);
		EXPECT_EQ(At(rgba, 4, 3, 3), c.Last);
	}
}

// One BC6H block read as unsigned and as signed half floats (the devices' decode of every mode is held
// in the render device tests), and the one mapping of half floats to 8 bits.
TEST(BlockCompression, Bc6hHalvesAndTheirEightBits)
{
	using BlockCompression::Codec;
	// Mode 00011: one region, ends of 10 bits as they are (R, G, B of end A, then of end B), then 4-bit
	// indices (3 for texel 0). End A = (495, 0, 1023), end B = (0, 495, 0); texel 15 takes index 15 (end B).
	uint8_t block[16] = {};
	auto put = [&](int position, int count, int value) {
		for (int i = 0; i < count; i++)
			block[(position + i) / 8] |= uint8_t(((value >> i) & 1) << ((position + i) % 8));
	};
	put(0, 5, 0x03);
	put(5, 10, 495);
	put(25, 10, 1023);
	put(45, 10, 495);
	put(124, 4, 15);
	struct Case
	{
		Codec C;
		std::array<uint16_t, 4> First, Last;
		Texel FirstBits, LastBits;
	};
	const Case cases[] = {
		// 495 of 10 bits is 1.0; the top value is the largest finite half, 65504.
		{ Codec::BC6H, { 0x3C00, 0, 0x7BFF, 0x3C00 }, { 0, 0x3C00, 0, 0x3C00 }, { 255, 0, 255, 255 }, { 0, 255, 0, 255 } },
		// Signed: the same 495 scales to 32800 (0x7801); 1023 is -1 of 10 bits, a small negative value (0).
		{ Codec::BC6HSigned, { 0x7801, 0, 0x805D, 0x3C00 }, { 0, 0x7801, 0, 0x3C00 }, { 255, 0, 0, 255 }, { 0, 255, 0, 255 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.C));
		uint16_t halves[64];
		BlockCompression::DecodeHalfBlock(c.C, block, halves);
		EXPECT_EQ((std::array<uint16_t, 4>{ halves[0], halves[1], halves[2], halves[3] }), c.First);
		EXPECT_EQ((std::array<uint16_t, 4>{ halves[60], halves[61], halves[62], halves[63] }), c.Last);
		std::vector<uint8_t> rgba(64);
		BlockCompression::Decode(c.C, block, 4, 4, rgba.data());
		EXPECT_EQ(At(rgba, 4, 0, 0), c.FirstBits);
		EXPECT_EQ(At(rgba, 4, 3, 3), c.LastBits);
	}
	// A reserved mode is black.
	uint8_t reserved[16] = { 0x13 };
	uint16_t halves[64];
	BlockCompression::DecodeHalfBlock(Codec::BC6H, reserved, halves);
	EXPECT_EQ((std::array<uint16_t, 4>{ halves[0], halves[1], halves[2], halves[3] }), (std::array<uint16_t, 4>{ 0, 0, 0, 0x3C00 }));

	// Clamped to 0..1 and rounded: 0.5 is 127.5 steps, 2^-7 is 1.99, 0.99951 is 254.875.
	const std::pair<uint16_t, uint8_t> mapping[] = { { 0x0000, 0 }, { 0x8000, 0 }, { 0xBC00, 0 }, { 0x0001, 0 }, { 0x2000, 2 }, { 0x3800, 128 },
		{ 0x3BFF, 255 }, { 0x3C00, 255 }, { 0x7BFF, 255 }, { 0x7C00, 255 }, { 0x7E00, 0 } };
	for (const auto& [half, bits] : mapping)
		EXPECT_EQ(BlockCompression::HalfToUnorm8(half), bits) << std::hex << half;
}
