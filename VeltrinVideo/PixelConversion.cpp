/*
 * Converts planar YUV to packed 32-bit pixels in integer arithmetic, row by row, with each chroma
 * sample shared by the pixels whose shifted coordinates reach it.
 */
#include "VeltrinVideo/PixelConversion.h"

#include <algorithm>
#include <cstddef>

namespace
{
	inline uint32_t Clamp8(int value) { return uint32_t(std::clamp(value, 0, 255)); }
}

// Fixed point with 16 fraction bits: R = 1.164 (Y - 16) + 1.596 (V - 128), G = 1.164 (Y - 16) -
// 0.813 (V - 128) - 0.391 (U - 128), B = 1.164 (Y - 16) + 2.018 (U - 128).
void ConvertYuvToBgra(const YuvPlanes& picture, uint32_t* pixels)
{
	// Each factor is scaled by 65536; Half makes the final shift round to nearest.
	constexpr int Luma = 76309, RedV = 104597, GreenV = 53279, GreenU = 25675, BlueU = 132201, Half = 1 << 15;
	for (int y = 0; y < picture.Height; y++)
	{
		const uint8_t* lumaRow = picture.Planes[0] + std::ptrdiff_t(y) * picture.Strides[0];
		const uint8_t* uRow = picture.Planes[1] + std::ptrdiff_t(y >> picture.ChromaShiftY) * picture.Strides[1];
		const uint8_t* vRow = picture.Planes[2] + std::ptrdiff_t(y >> picture.ChromaShiftY) * picture.Strides[2];
		uint32_t* out = pixels + std::ptrdiff_t(y) * picture.Width;
		for (int x = 0; x < picture.Width; x++)
		{
			// With neutral chroma, luma 235 gives 219 * 76309 + 32768 = 16744439, which shifts
			// down to 255; luma 255 gives 278 and is clamped.
			int l = (int(lumaRow[x]) - 16) * Luma + Half;
			int u = int(uRow[x >> picture.ChromaShiftX]) - 128;
			int v = int(vRow[x >> picture.ChromaShiftX]) - 128;
			uint32_t r = Clamp8((l + RedV * v) >> 16);
			uint32_t g = Clamp8((l - GreenV * v - GreenU * u) >> 16);
			uint32_t b = Clamp8((l + BlueU * u) >> 16);
			out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
		}
	}
}
