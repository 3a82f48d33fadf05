#pragma once

#include <cstdint>

// One 8-bit planar YUV picture: the luma plane at full size and two chroma planes reduced by
// 2^chromaShiftX horizontally and 2^chromaShiftY vertically.
struct YuvPlanes
{
	const uint8_t* Planes[3] = {};
	int Strides[3] = {};
	int Width = 0;
	int Height = 0;
	int ChromaShiftX = 0;
	int ChromaShiftY = 0;
};

// Converts with the studio-range BT.601 matrix to 32-bit pixels in B, G, R, A byte order, alpha 255,
// width x height pixels without gaps.
void ConvertYuvToBgra(const YuvPlanes& picture, uint32_t* pixels);
