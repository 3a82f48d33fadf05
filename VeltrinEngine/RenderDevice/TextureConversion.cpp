/*
 * Converts rectangles of a texture mip into the bytes a device uploads, and answers the size and
 * validity questions around that. A format code is first looked up as a rule, either the native
 * one or the one that decodes blocks to four-byte texels; that rule then drives the size
 * calculation, the pixel checks and the choice of converter. The destination must hold
 * GetConvertedSize bytes for the same rule and rectangle. Parts of a rectangle outside the mip
 * come out as zeros, as does everything when the mip's data is too short for its sides.
 */
#include "RenderDevice/TextureConversion.h"

#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Color.h"

#include <algorithm>
#include <cstring>
#include <vector>

static_assert(sizeof(Color) == 4, "palette entries are copied as four bytes R, G, B, A");

namespace
{
	using BlockCompression::Codec;

	// The plain codes, then every block code with its codec's block size.
	struct FormatRuleTable
	{
		FormatRuleTable()
		{
			// The codec in these three rows is a filler: the converters read it just for decoded
			// blocks.
			Rules = {
				{ TextureFormat::Paletted, TexelLayout::Paletted, 1, 4, 0, Codec::BC1 },
				{ TextureFormat::BGRA8, TexelLayout::Plain, 4, 4, 0, Codec::BC1 },
				{ TextureFormat::RGBA32F, TexelLayout::Plain, 16, 16, 0, Codec::BC1 },
			};
			for (uint32_t code = 0; code < 256; code++)
			{
				Codec codec;
				if (!BlockCompression::FindCodec(code, codec))
					continue;
				int blockBytes = int(BlockCompression::BlockBytes(codec));
				// A block code gets a rule in both lists, so the list searched decides whether its
				// blocks are copied as they are or decoded.
				Rules.push_back({ code, TexelLayout::BlockCompressed, 0, 0, blockBytes, codec });
				Decoded.push_back({ code, TexelLayout::DecodedBlocks, 0, 4, blockBytes, codec });
			}
		}
		std::vector<TextureFormatRule> Rules;
		std::vector<TextureFormatRule> Decoded; // the block codes decoded to four bytes per texel
	};

	const FormatRuleTable& RuleTable()
	{
		// Built on the first call and constant from then on, so pointers to its rules stay valid
		// while the program runs.
		static const FormatRuleTable table;
		return table;
	}

	const TextureFormatRule* FindRule(const std::vector<TextureFormatRule>& rules, uint32_t code)
	{
		for (const TextureFormatRule& rule : rules)
		{
			if (rule.Code == code)
				return &rule;
		}
		return nullptr;
	}

	// Mip sides come from game files: anything negative counts as empty.
	size_t Side(int value)
	{
		return value > 0 ? size_t(value) : 0;
	}

	size_t BlocksCovering(int start, int length)
	{
		if (length <= 0)
			return 0;
		// Counts the blocks touched, not length / 4: start 2 and length 4 cover texels 2 to 5,
		// which lie in blocks 0 and 1, giving 2. The 64-bit sum keeps start + length from
		// overflowing.
		int64_t first = start / 4;
		int64_t last = (int64_t(start) + length - 1) / 4;
		return size_t(last - first + 1);
	}

	// Whether bytes hold every texel of a width x height picture in the rule's layout (whole blocks for the
	// block layouts); sides of 2^31 - 1 and sixteen bytes a texel cannot overflow the count.
	bool HoldsTexels(const TextureFormatRule& rule, uint64_t bytes, int width, int height)
	{
		uint64_t w = uint64_t(Side(width)), h = uint64_t(Side(height));
		if (w == 0 || h == 0 || bytes == 0)
			return false;
		// Dividing the byte count instead of multiplying the texel count avoids overflow. A 5 x 5
		// picture needs 2 x 2 blocks, so with 8-byte blocks 32 bytes pass and 31 do not, as 31 / 8
		// is 3.
		if (rule.Layout == TexelLayout::BlockCompressed || rule.Layout == TexelLayout::DecodedBlocks)
			return ((w + 3) / 4) * ((h + 3) / 4) <= bytes / uint64_t(rule.BlockBytes);
		return w * h <= bytes / uint64_t(rule.TexelBytes);
	}

	// Texels [first, end) of a row that lie inside a mip of the given width.
	bool InsideSpan(int x, int width, size_t mipWidth, int64_t& first, int64_t& end)
	{
		// For x -2, width 8 and a mip 4 wide this yields first 0 and end 4. The results are
		// meaningful only when the function returns true.
		first = std::max<int64_t>(x, 0);
		end = std::min<int64_t>(int64_t(x) + width, int64_t(mipWidth));
		return end > first;
	}

	void ConvertPaletted(uint8_t* dest, const TextureMip& mip, bool hasPixels, int x, int y, int width, int height, const Color* palette, bool masked)
	{
		// The palette as output texels, with index 0 cleared for the masked variant.
		uint32_t table[256] = {};
		if (palette)
			std::memcpy(table, palette, sizeof(table));
		// Clearing the local copy leaves the caller's palette untouched for the unmasked variant.
		if (masked)
			table[0] = 0;
		size_t mipWidth = Side(mip.USize);
		size_t mipHeight = Side(mip.VSize);
		size_t rowBytes = size_t(width) * 4;
		for (int row = 0; row < height; row++)
		{
			uint8_t* out = dest + size_t(row) * rowBytes;
			int64_t v = int64_t(y) + row;
			int64_t first, end;
			if (!hasPixels || !palette || v < 0 || size_t(v) >= mipHeight || !InsideSpan(x, width, mipWidth, first, end))
			{
				std::memset(out, 0, rowBytes);
				continue;
			}
			// Zeroes just the margins, as the lookup below fills the rest. For x -2, width 8 and a
			// mip 4 wide, that is two texels on the left and two on the right, from output texel
			// 6.
			std::memset(out, 0, size_t(first - x) * 4);
			std::memset(out + size_t(end - x) * 4, 0, size_t(int64_t(x) + width - end) * 4);
			const uint8_t* in = mip.Data.data() + size_t(v) * mipWidth;
			uint8_t* texels = out + size_t(first - x) * 4;
			// An index is one byte, so it cannot reach past the 256 table entries.
			for (int64_t u = first; u < end; u++, texels += 4)
				std::memcpy(texels, &table[in[u]], 4);
		}
	}

	void ConvertPlain(const TextureFormatRule& rule, uint8_t* dest, const TextureMip& mip, bool hasPixels, int x, int y, int width, int height)
	{
		size_t texel = size_t(rule.TexelBytes);
		size_t mipWidth = Side(mip.USize);
		size_t mipHeight = Side(mip.VSize);
		size_t rowBytes = size_t(width) * texel;
		for (int row = 0; row < height; row++)
		{
			uint8_t* out = dest + size_t(row) * rowBytes;
			// The whole row is cleared first, so each early continue leaves zeros and the copy
			// need not treat the margins.
			std::memset(out, 0, rowBytes);
			int64_t v = int64_t(y) + row;
			if (!hasPixels || v < 0 || size_t(v) >= mipHeight)
				continue;
			// The part of the row inside the mip is one copy.
			int64_t first, end;
			if (!InsideSpan(x, width, mipWidth, first, end))
				continue;
			const uint8_t* in = mip.Data.data() + (size_t(v) * mipWidth + size_t(first)) * texel;
			std::memcpy(out + size_t(first - x) * texel, in, size_t(end - first) * texel);
		}
	}

	// Decodes the blocks covering the rectangle, one row of blocks at a time (each block once), and writes
	// the rectangle's texels as B, G, R, A.
	void ConvertDecoded(const TextureFormatRule& rule, uint8_t* dest, const TextureMip& mip, bool hasPixels, int x, int y, int width, int height)
	{
		size_t rowBytes = size_t(width) * 4;
		std::memset(dest, 0, rowBytes * size_t(height));
		size_t mipWidth = Side(mip.USize);
		int64_t first, end, top, bottom;
		if (!hasPixels || !InsideSpan(x, width, mipWidth, first, end) || !InsideSpan(y, height, Side(mip.VSize), top, bottom))
			return;
		size_t block = size_t(rule.BlockBytes);
		// Blocks per row of the mip, rounded up because a partial block is stored whole: 10 texels
		// take 3 blocks.
		size_t mipBlocksX = (mipWidth + 3) / 4;
		int64_t firstBlock = first / 4;
		// Texels 3 to 8 (first 3, end 9) touch blocks 0 to 2, so the strip holds 3 blocks, with 48
		// bytes to each of its four rows.
		size_t stripBlocks = size_t((end - 1) / 4 - firstBlock + 1);
		// Four rows of decoded texels, RGBA, for the blocks of one block row.
		std::vector<uint8_t> strip(stripBlocks * 64);
		size_t stripRow = stripBlocks * 16;
		uint8_t texels[64];
		for (int64_t blockRow = top / 4; blockRow * 4 < bottom; blockRow++)
		{
			for (size_t b = 0; b < stripBlocks; b++)
			{
				// The read stays inside the data because hasPixels vouches for whole blocks over
				// the full mip and the spans were cut to its sides.
				BlockCompression::DecodeBlock(rule.Codec, mip.Data.data() + (size_t(blockRow) * mipBlocksX + size_t(firstBlock) + b) * block, texels);
				for (int r = 0; r < 4; r++)
					std::memcpy(strip.data() + size_t(r) * stripRow + b * 16, texels + r * 16, 16);
			}
			// The first and last block rows may be covered only in part, so the rows are limited
			// to the rectangle.
			for (int64_t v = std::max(top, blockRow * 4); v < std::min(bottom, blockRow * 4 + 4); v++)
			{
				// v & 3 picks the row within the block, and the last term skips the texels of the
				// first block that lie left of the rectangle.
				const uint8_t* in = strip.data() + size_t(v & 3) * stripRow + size_t(first - firstBlock * 4) * 4;
				uint8_t* out = dest + size_t(v - y) * rowBytes + size_t(first - x) * 4;
				for (int64_t u = first; u < end; u++, in += 4, out += 4)
				{
					out[0] = in[2];
					out[1] = in[1];
					out[2] = in[0];
					out[3] = in[3];
				}
			}
		}
	}

	// Copies whole blocks without decoding, so a rectangle that starts or ends inside a block
	// still yields all of that block: x 2 and width 4 write two blocks per row.
	void ConvertBlocks(const TextureFormatRule& rule, uint8_t* dest, const TextureMip& mip, bool hasPixels, int x, int y, int width, int height)
	{
		size_t block = size_t(rule.BlockBytes);
		size_t mipBlocksX = (Side(mip.USize) + 3) / 4;
		size_t mipBlocksY = (Side(mip.VSize) + 3) / 4;
		size_t blocksX = BlocksCovering(x, width);
		size_t blocksY = BlocksCovering(y, height);
		int64_t firstX = x / 4;
		int64_t firstY = y / 4;
		for (size_t by = 0; by < blocksY; by++)
		{
			for (size_t bx = 0; bx < blocksX; bx++)
			{
				uint8_t* out = dest + (by * blocksX + bx) * block;
				int64_t sx = firstX + int64_t(bx);
				int64_t sy = firstY + int64_t(by);
				// Blocks beyond the mip are zeroed one by one, which keeps the output's block
				// layout the same whatever the mip covers.
				if (!hasPixels || sx < 0 || sy < 0 || size_t(sx) >= mipBlocksX || size_t(sy) >= mipBlocksY)
					std::memset(out, 0, block);
				else
					std::memcpy(out, mip.Data.data() + (size_t(sy) * mipBlocksX + size_t(sx)) * block, block);
			}
		}
	}
}

const TextureFormatRule* FindTextureFormatRule(uint32_t code)
{
	return FindRule(RuleTable().Rules, code);
}

const TextureFormatRule* FindDecodedFormatRule(uint32_t code)
{
	return FindRule(RuleTable().Decoded, code);
}

size_t GetConvertedSize(const TextureFormatRule& rule, int x, int y, int width, int height)
{
	if (width <= 0 || height <= 0)
		return 0;
	// The position matters for blocks alone: 6 x 6 texels at (0, 0) take 2 x 2 blocks, but 3 x 3
	// when starting at (3, 3).
	if (rule.Layout == TexelLayout::BlockCompressed)
		return BlocksCovering(x, width) * BlocksCovering(y, height) * size_t(rule.BlockBytes);
	return size_t(width) * size_t(height) * size_t(rule.OutputTexelBytes);
}

bool MipHasPixels(const TextureFormatRule& rule, const TextureMip& mip)
{
	return HoldsTexels(rule, mip.Data.size(), mip.USize, mip.VSize);
}

void GetMipLevelSize(int width, int height, int mip, int& levelWidth, int& levelHeight)
{
	// Sides are below 2^31, so 31 halvings leave 1 of any of them.
	int shift = std::clamp(mip, 0, 31);
	// The narrow side stops at 1 while the other goes on halving: level 3 of 256 x 4 is 32 x 1.
	levelWidth = std::max(1, width >> shift);
	levelHeight = std::max(1, height >> shift);
}

bool CanDrawMips(const TextureFormatRule& rule, const TextureMip* mips, int numMips, int width, int height)
{
	if (!mips || numMips <= 0 || mips[0].Data.size() == 0 || width <= 0 || height <= 0)
		return false;
	for (int i = 0; i < numMips; i++)
	{
		const TextureMip& mip = mips[i];
		// Mip 0 must have data, but a later level may be empty and does not spoil the texture.
		if (mip.Data.size() == 0)
			continue;
		int levelWidth, levelHeight;
		GetMipLevelSize(width, height, i, levelWidth, levelHeight);
		// The data must suffice both for the sides the mip states and for those its level should
		// have, since the two can disagree.
		if (!MipHasPixels(rule, mip) || !HoldsTexels(rule, mip.Data.size(), levelWidth, levelHeight) || !mip.Data.IsWhole())
			return false;
	}
	return true;
}

void ConvertTextureRect(const TextureFormatRule& rule, void* dest, const TextureMip& mip, int x, int y, int width, int height, const Color* palette, bool masked)
{
	if (width <= 0 || height <= 0)
		return;
	uint8_t* out = static_cast<uint8_t*>(dest);
	// Checked once here, because the converters index the mip's data with no length check of their
	// own.
	bool hasPixels = MipHasPixels(rule, mip);
	switch (rule.Layout)
	{
	case TexelLayout::Paletted:
		ConvertPaletted(out, mip, hasPixels, x, y, width, height, palette, masked);
		break;
	case TexelLayout::Plain:
		ConvertPlain(rule, out, mip, hasPixels, x, y, width, height);
		break;
	case TexelLayout::BlockCompressed:
		ConvertBlocks(rule, out, mip, hasPixels, x, y, width, height);
		break;
	case TexelLayout::DecodedBlocks:
		ConvertDecoded(rule, out, mip, hasPixels, x, y, width, height);
		break;
	}
}

TextureLevels GetTextureLevels(int width, int height, int levels, int minimumSize)
{
	TextureLevels result{ width, height, levels, 0 };
	if (std::min(width, height) < minimumSize)
	{
		// Doubling a side of 1 gives only 2, so such textures grow fourfold. With a minimum of 4,
		// 2 x 8 becomes 4 x 16 with offset 1, and 1 x 8 becomes 4 x 32 with offset 2; the given
		// size is then found at level LevelOffset of the enlarged chain.
		int factor = (width == 1 || height == 1) ? 4 : 2;
		result.LevelOffset = factor == 4 ? 2 : 1;
		result.Width *= factor;
		result.Height *= factor;
		result.Levels += result.LevelOffset;
	}
	return result;
}

void AlignToBlocks(int edgeX, int edgeY, int& x, int& y, int& width, int& height)
{
	// The far edges are worked out before x and y move, as they depend on the old values. With x
	// 5, width 6 and edgeX 10, right is 12 cut to 10, x becomes 4 and width 6. A rectangle may
	// therefore end off a multiple of four only at the given edge.
	int right = std::min((x + width + 3) / 4 * 4, edgeX);
	int bottom = std::min((y + height + 3) / 4 * 4, edgeY);
	x = x / 4 * 4;
	y = y / 4 * 4;
	width = right - x;
	height = bottom - y;
}
