#pragma once

#include <cstddef>
#include <cstdint>

struct Color;
struct TextureMip;

// How the texels of one texture format code are stored in a mip and how both devices convert them.
// Each family is one row of the format table; the uploaders of both devices are built over it.
enum class TexelLayout
{
	Paletted,     // one byte per texel, an index into the palette; output R8G8B8A8
	Plain,        // TexelBytes per texel, copied as they are
	BlockCompressed // BlockBytes per 4x4 block, copied block by block
};

struct TextureFormatRule
{
	uint32_t Code = 0;
	TexelLayout Layout = TexelLayout::Plain;
	int TexelBytes = 0; // bytes per texel in the mip (Paletted, Plain)
	int OutputTexelBytes = 0; // bytes per texel written (Paletted, Plain)
	int BlockBytes = 0; // bytes per 4x4 block (BlockCompressed)
};

// The rule of a format code, or null when no device can draw it. The block-compressed codes (3 and 6 to
// 14) have no rule yet, so they draw white. Code 3 is DXT1: the games store it beside palette mips, which
// the renderer hands to the devices instead (it hands over a texture's compressed mips only where
// SupportsTextureFormat takes their code), and the export and texture-rgba decode it on the CPU.
const TextureFormatRule* FindTextureFormatRule(uint32_t code);

// Bytes of the rectangle (x, y, width, height) in the output layout: rows packed tightly, whole blocks
// covering the rectangle for block formats. 0 for an empty or negative size.
size_t GetConvertedSize(const TextureFormatRule& rule, int x, int y, int width, int height);

// Whether a mip holds all the bytes its size needs; a mip with fewer has no pixels.
bool MipHasPixels(const TextureFormatRule& rule, const TextureMip& mip);

// Writes the rectangle of the mip into dest (GetConvertedSize bytes). Texels outside the mip, and every
// texel of a mip without pixels, are written as 0. Paletted texels are looked up in palette (256
// colours, as stored: R, G, B, A); index 0 becomes 0 (transparent black) when masked is set, and a
// missing palette gives 0 for every texel.
void ConvertTextureRect(const TextureFormatRule& rule, void* dest, const TextureMip& mip, int x, int y, int width, int height, const Color* palette, bool masked);
