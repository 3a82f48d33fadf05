#pragma once

#include "Utils/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// The block-compressed texel encodings the games' textures use: the picture is cut into 4x4 texel
// blocks stored row after row of blocks, each block 8 or 16 bytes. This is the one decoder of them: the
// exporters, the probes and the render devices' fallback (where a device cannot sample a code itself)
// all decode through it.
namespace BlockCompression
{
	enum class Codec
	{
		BC1, // DXT1: two RGB565 end colours, 2-bit indices; three colours and transparent black when c0 <= c1
		BC2, // DXT3: explicit 4-bit alpha, then a BC1 colour block in four-colour mode
		BC3, // DXT5: an interpolated alpha block, then a BC1 colour block in four-colour mode
		BC4, // one interpolated channel (red), unsigned
		BC4Signed, // the same with signed end values
		BC5, // two BC4 blocks: red, then green
		BC7, // eight modes of one to three subsets, RGB or RGBA
		BC6H, // fourteen modes of one or two regions, RGB half floats from 0 up
		BC6HSigned // the same with signed end values and results
	};

	// The codec of a texture format code; false for a code that is not block-compressed.
	bool FindCodec(uint32_t formatCode, Codec& codec);

	size_t BlockBytes(Codec codec);

	// The bytes a picture of width x height texels takes (whole blocks covering it); 0 for an empty size.
	size_t PictureBytes(Codec codec, int32_t width, int32_t height);

	// Decodes one block into 16 texels of RGBA, rows from the top. The BC6H codecs' half floats go
	// through HalfToUnorm8.
	void DecodeBlock(Codec codec, const uint8_t* block, uint8_t rgba[64]);

	// Decodes one block of a BC6H codec into 16 texels of RGBA half floats (their IEEE 754 binary16 bits),
	// rows from the top, alpha 1.0. A block of a reserved mode decodes to black.
	void DecodeHalfBlock(Codec codec, const uint8_t* block, uint16_t rgba[64]);

	// The one mapping of half floats to 8 bits, as an 8-bit target stores them: clamped to 0..1 (NaN as 0),
	// times 255, rounded to the nearest step.
	uint8_t HalfToUnorm8(uint16_t half);

	// Writes width x height RGBA texels, rows from the top, decoded from blocks, which holds at least
	// PictureBytes(codec, width, height) bytes. Channels a codec lacks are 0 (green, blue) and 255 (alpha);
	// signed values below 0 become 0, half floats above 1 become 255.
	void Decode(Codec codec, const uint8_t* blocks, int32_t width, int32_t height, uint8_t* rgba);
}
