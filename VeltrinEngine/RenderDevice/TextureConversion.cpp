#include "RenderDevice/TextureConversion.h"

#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Color.h"
#include "Utils/Color.h"

#include <algorithm>
#include <cstring>

static_assert(sizeof(Color) == 4, "palette entries are copied as four bytes R, G, B, A");

namespace
{
	const TextureFormatRule FormatRules[] = {
		{ TextureFormat::Paletted, TexelLayout::Paletted, 1, 4, 0 },
		{ TextureFormat::BGRA8, TexelLayout::Plain, 4, 4, 0 },
		{ TextureFormat::RGBA32F, TexelLayout::Plain, 16, 16, 0 },
	};

	// Mip sides come from game files: anything negative counts as empty.
	size_t Side(int value)
	{
		return value > 0 ? size_t(value) : 0;
	}

	size_t BlocksCovering(int start, int length)
	{
		if (length <= 0)
			return 0;
		int64_t first = start / 4;
		int64_t last = (int64_t(start) + length - 1) / 4;
		return size_t(last - first + 1);
	}

	// Texels [first, end) of a row that lie inside a mip of the given width.
	bool InsideSpan(int x, int width, size_t mipWidth, int64_t& first, int64_t& end)
	{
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
			std::memset(out, 0, size_t(first - x) * 4);
			std::memset(out + size_t(end - x) * 4, 0, size_t(int64_t(x) + width - end) * 4);
			const uint8_t* in = mip.Data.data() + size_t(v) * mipWidth;
			uint8_t* texels = out + size_t(first - x) * 4;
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
	for (const TextureFormatRule& rule : FormatRules)
	{
		if (rule.Code == code)
			return &rule;
	}
	return nullptr;
}

size_t GetConvertedSize(const TextureFormatRule& rule, int x, int y, int width, int height)
{
	if (width <= 0 || height <= 0)
		return 0;
	if (rule.Layout == TexelLayout::BlockCompressed)
		return BlocksCovering(x, width) * BlocksCovering(y, height) * size_t(rule.BlockBytes);
	return size_t(width) * size_t(height) * size_t(rule.OutputTexelBytes);
}

bool MipHasPixels(const TextureFormatRule& rule, const TextureMip& mip)
{
	size_t width = Side(mip.USize);
	size_t height = Side(mip.VSize);
	if (width == 0 || height == 0 || mip.Data.size() == 0)
		return false;
	size_t needed;
	if (rule.Layout == TexelLayout::BlockCompressed)
		needed = ((width + 3) / 4) * ((height + 3) / 4) * size_t(rule.BlockBytes);
	else
		needed = width * height * size_t(rule.TexelBytes);
	return mip.Data.size() >= needed;
}

void ConvertTextureRect(const TextureFormatRule& rule, void* dest, const TextureMip& mip, int x, int y, int width, int height, const Color* palette, bool masked)
{
	if (width <= 0 || height <= 0)
		return;
	uint8_t* out = static_cast<uint8_t*>(dest);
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
	}
}
