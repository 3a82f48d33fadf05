#pragma once

#include "RenderDevice/TextureConversion.h"

#include <cstddef>
#include <cstdint>

// The OpenGL device's converter of one texture format: the GL formats of its texture storage and the
// conversion of a mip rectangle, rows packed tightly. PixelFormat 0 marks a block-compressed format,
// uploaded with glCompressedTexImage2D.
class GLTextureUploader
{
public:
	// The converter of a texture format code, or null when the format has none.
	static const GLTextureUploader* GetUploader(uint32_t format);
	// For a block-compressed code, the converter that decodes the blocks to B8G8R8A8 for a context that
	// cannot sample them; null for other codes.
	static const GLTextureUploader* GetDecodingUploader(uint32_t format);

	uint32_t InternalFormat = 0;
	uint32_t PixelFormat = 0;
	uint32_t PixelType = 0;

	size_t GetUploadSize(int x, int y, int width, int height) const { return GetConvertedSize(*Rule, x, y, width, height); }
	void UploadRect(void* dest, const TextureMip& mip, int x, int y, int width, int height, const Color* palette, bool masked) const
	{
		ConvertTextureRect(*Rule, dest, mip, x, y, width, height, palette, masked);
	}
	const TextureFormatRule& GetRule() const { return *Rule; }

	GLTextureUploader(uint32_t internalFormat, uint32_t pixelFormat, uint32_t pixelType, const TextureFormatRule* rule)
		: InternalFormat(internalFormat), PixelFormat(pixelFormat), PixelType(pixelType), Rule(rule) {}

private:
	const TextureFormatRule* Rule;
};

// The S3TC internal formats (GL_EXT_texture_compression_s3tc, which the core headers do not carry).
constexpr uint32_t GLCompressedRgbaDxt1 = 0x83F1;
constexpr uint32_t GLCompressedRgbaDxt3 = 0x83F2;
constexpr uint32_t GLCompressedRgbaDxt5 = 0x83F3;

// The name of a GL enumerant of the ones the converters use ("GL_RGBA8").
const char* GetGLEnumName(uint32_t value);
