#include "Utils/BlockCompression.h"

#include <cstring>

namespace
{
	struct Rgba
	{
		uint8_t R, G, B, A;
	};

	Rgba Expand565(uint16_t c)
	{
		uint8_t r = uint8_t((c >> 11) & 31), g = uint8_t((c >> 5) & 63), b = uint8_t(c & 31);
		return { uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255 };
	}

	Rgba Mix(const Rgba& a, const Rgba& b, int wa, int wb)
	{
		int sum = wa + wb;
		return { uint8_t((a.R * wa + b.R * wb) / sum), uint8_t((a.G * wa + b.G * wb) / sum), uint8_t((a.B * wa + b.B * wb) / sum), 255 };
	}
}

size_t Dxt1::PictureBytes(int32_t width, int32_t height)
{
	if (width <= 0 || height <= 0)
		return 0;
	return (size_t(width) + 3) / 4 * ((size_t(height) + 3) / 4) * BlockBytes;
}

void Dxt1::Decode(const uint8_t* blocks, int32_t width, int32_t height, uint8_t* rgba)
{
	if (width <= 0 || height <= 0)
		return;
	size_t blocksX = (size_t(width) + 3) / 4;
	size_t blocksY = (size_t(height) + 3) / 4;
	for (size_t by = 0; by < blocksY; by++)
	{
		for (size_t bx = 0; bx < blocksX; bx++)
		{
			const uint8_t* block = blocks + (by * blocksX + bx) * BlockBytes;
			uint16_t c0 = uint16_t(block[0] | block[1] << 8);
			uint16_t c1 = uint16_t(block[2] | block[3] << 8);
			uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 | uint32_t(block[7]) << 24;
			Rgba colors[4];
			colors[0] = Expand565(c0);
			colors[1] = Expand565(c1);
			if (c0 > c1)
			{
				colors[2] = Mix(colors[0], colors[1], 2, 1);
				colors[3] = Mix(colors[0], colors[1], 1, 2);
			}
			else
			{
				colors[2] = Mix(colors[0], colors[1], 1, 1);
				colors[3] = { 0, 0, 0, 0 };
			}
			for (size_t y = 0; y < 4; y++)
			{
				size_t row = by * 4 + y;
				if (row >= size_t(height))
					break;
				for (size_t x = 0; x < 4; x++)
				{
					size_t column = bx * 4 + x;
					if (column >= size_t(width))
						break;
					const Rgba& c = colors[(indices >> (2 * (y * 4 + x))) & 3];
					std::memcpy(rgba + (row * size_t(width) + column) * 4, &c, 4);
				}
			}
		}
	}
}
