#pragma once

#include <cstdint>

// The texture format codes the engine knows by name: what a texture's Format holds and a device's texture
// record carries.
namespace TextureFormat
{
	constexpr uint32_t Paletted = 0; // 8-bit indices into the texture's palette
	constexpr uint32_t BC1 = 3;      // DXT1, with one-bit alpha
	constexpr uint32_t BGRA8 = 5;
	constexpr uint32_t BC2 = 6; // DXT3
	constexpr uint32_t BC3 = 7; // DXT5
	constexpr uint32_t BC1PremultipliedAlpha = 8; // DXT1 blocks whose colours carry their alpha already
	constexpr uint32_t BC7 = 9;
	constexpr uint32_t BC6HSigned = 10;
	constexpr uint32_t BC6H = 11;
	constexpr uint32_t BC4 = 12;
	constexpr uint32_t BC4Signed = 13;
	constexpr uint32_t BC5 = 14;
	constexpr uint32_t RGBA32F = 53; // four floats a texel

	// The codes of the engine builds that store 4x4 texel blocks, whose levels the OpenGL device keeps at
	// least one block wide and high (Utils/BlockCompression.h decodes them).
	constexpr bool IsBlockCompressed(uint32_t code) { return code == BC1 || (code >= BC2 && code <= BC5); }
}
