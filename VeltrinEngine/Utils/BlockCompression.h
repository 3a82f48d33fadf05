#pragma once

#include <cstddef>
#include <cstdint>

// DXT1 (S3TC) block compression, the games' texture format 3: 4x4 texel blocks of 8 bytes, row after row
// of blocks. Each block holds two RGB565 end colours and 2-bit indices; when the first colour is not the
// larger word the block has three colours and index 3 is transparent black.
namespace Dxt1
{
	constexpr size_t BlockBytes = 8;

	// The bytes a picture of width x height texels takes (whole blocks covering it); 0 for an empty size.
	size_t PictureBytes(int32_t width, int32_t height);

	// Writes width x height RGBA texels, rows from the top, decoded from blocks, which holds at least
	// PictureBytes(width, height) bytes.
	void Decode(const uint8_t* blocks, int32_t width, int32_t height, uint8_t* rgba);
}
