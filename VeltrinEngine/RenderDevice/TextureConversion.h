#pragma once

#include "Utils/BlockCompression.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct Color;
struct TextureMip;

// How the texels of one texture format code are stored in a mip and how both devices convert them.
// Each family is one row of the format table; the uploaders of both devices are built over it.
enum class TexelLayout
{
	Paletted,     // one byte per texel, an index into the palette; output R8G8B8A8
	Plain,        // TexelBytes per texel, copied as they are
	BlockCompressed, // BlockBytes per 4x4 block, copied block by block
	DecodedBlocks // BlockBytes per 4x4 block in the mip, decoded to B8G8R8A8 (a device that cannot sample them)
};

struct TextureFormatRule
{
	uint32_t Code = 0;
	TexelLayout Layout = TexelLayout::Plain;
	int TexelBytes = 0; // bytes per texel in the mip (Paletted, Plain)
	int OutputTexelBytes = 0; // bytes per texel written (Paletted, Plain)
	int BlockBytes = 0; // bytes per 4x4 block (BlockCompressed, DecodedBlocks)
	BlockCompression::Codec Codec = BlockCompression::Codec::BC1; // (BlockCompressed, DecodedBlocks)
};

// The rule of a format code, or null when no device can draw it. The block codes (TextureFormat::BC1 and
// the others) copy their blocks as they are.
const TextureFormatRule* FindTextureFormatRule(uint32_t code);
// The rule that decodes a block code's texels to B8G8R8A8 on the CPU, for a device that cannot sample the
// blocks themselves; null for a code that is not block-compressed.
const TextureFormatRule* FindDecodedFormatRule(uint32_t code);

// Bytes of the rectangle (x, y, width, height) in the output layout: rows packed tightly, whole blocks
// covering the rectangle for block formats (not for decoded ones, which write texels). 0 for an empty or negative size.
size_t GetConvertedSize(const TextureFormatRule& rule, int x, int y, int width, int height);

// Whether a mip holds all the bytes its size needs; a mip with fewer has no pixels.
bool MipHasPixels(const TextureFormatRule& rule, const TextureMip& mip);

// The size a device writes mip i of a texture of width x height at: its level's, the sides halved i times
// and at least 1, whatever the mip's own record says.
void GetMipLevelSize(int width, int height, int mip, int& levelWidth, int& levelHeight);

// Whether a texture of the rule and of width x height (its checked size) can be drawn from its mips; both
// devices draw one that cannot as the white fallback. It needs a first mip with bytes, and every mip with
// bytes must hold those of its own record's size and of its level's (GetMipLevelSize), and still have them
// (mapped bytes of a file cut short do not): so a device's upload, sized by the level, never takes more than
// a fixed multiple of the bytes the mip holds, and a conversion never reads past them. Mips without bytes
// are left unwritten.
bool CanDrawMips(const TextureFormatRule& rule, const TextureMip* mips, int numMips, int width, int height);

// Writes the rectangle of the mip into dest (GetConvertedSize bytes). Texels outside the mip, and every
// texel of a mip without pixels, are written as 0. Paletted texels are looked up in palette (256
// colours, as stored: R, G, B, A); index 0 becomes 0 (transparent black) when masked is set, and a
// missing palette gives 0 for every texel.
void ConvertTextureRect(const TextureFormatRule& rule, void* dest, const TextureMip& mip, int x, int y, int width, int height, const Color* palette, bool masked);

// The image levels of a texture. A texture whose smaller side is below minimumSize (4 for the block codes
// a device samples as blocks, else 0) gets levels added on top: one for a 2 x 2 texture (sides doubled),
// two when a side is 1 (sides times 4). Its mips are written from level LevelOffset on, and the device
// samples it from that level on, so the added levels are never sampled.
struct TextureLevels
{
	int Width = 1;
	int Height = 1;
	int Levels = 1;
	int LevelOffset = 0;
};
TextureLevels GetTextureLevels(int width, int height, int levels, int minimumSize);

// Widens a rectangle of a block-compressed mip to the whole blocks covering it, as a device copies blocks:
// the corner moves to a block corner, the far sides to a block edge or the edge (edgeX, edgeY), the nearer
// of the mip's record and its level's, so that the copy stays inside both.
void AlignToBlocks(int edgeX, int edgeY, int& x, int& y, int& width, int& height);

// The entry of a format code in a device's table of converters (code, converter), or null.
template<typename Converter>
const Converter* FindConverterOfCode(const std::vector<std::pair<uint32_t, Converter>>& table, uint32_t code)
{
	for (const auto& [entryCode, converter] : table)
	{
		if (entryCode == code)
			return &converter;
	}
	return nullptr;
}
