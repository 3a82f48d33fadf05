#pragma once

#include "Commandlet/ExportBuffer.h"

#include <cstdint>
#include <string>

class UObject;
class UTexture;

// The 54-byte header of an 8-bit BMP file with a 256-colour palette.
struct BmpHeader
{
	uint32_t FileSize = 0;
	uint32_t PixelDataOffset = 0;
	int32_t Width = 0;
	int32_t Height = 0;
};

// The file of one texture: a paletted texture as an 8-bit BMP or an RGBA PNG, a block-compressed one as PNG, the
// fire, wave, wet and ice textures as T3D text. A texture whose sizes, palette or first mip do not fit
// raises an error naming it. A font is written as the picture of its first page.
class TextureExporter
{
public:
	// Empty for a null texture; raises "Unknown texture export format: " for a format with no writer, and
	// an error naming the texture's format for a bmp of a texture that is not paletted.
	static ExportBuffer Export(UTexture* texture, const std::string& format);
	static ExportBuffer ExportBmp(UTexture* texture);
	static ExportBuffer ExportPng(UTexture* texture);
	static ExportBuffer ExportFireTexture(UTexture* texture);
	static ExportBuffer ExportWaveTexture(UTexture* texture);
	static ExportBuffer ExportWetTexture(UTexture* texture);
	static ExportBuffer ExportIceTexture(UTexture* texture);

	// The texture that holds the picture: the texture itself, or for a font the texture of its first page
	// (a font of the older form is its own page). Fonts of the newer form have no sizes or mips of their
	// own: their class does not even declare USize.
	static UTexture* PictureTexture(UTexture* texture);
	// USize x VSize RGBA pixels of the picture texture, rows from the top: the paletted format through its
	// palette (each colour's four bytes as stored), the block codes decoded; other formats raise an error.
	static ExportBuffer GetRGBAPixels(UTexture* texture);
	static ExportBuffer ExpandPaletted(UTexture* texture);
	static void WriteBmpHeader(ExportBuffer& buffer, const BmpHeader& header);
	// The lines of object's values that differ from its class's defaults.
	static std::string GetObjectPropertiesText(UObject* object, int indentLevel);

	// Encodes 8-bit RGBA rows (from the top) at compression level 9; empty when the encoder fails (ExportPng
	// then raises an error naming the texture).
	static ExportBuffer EncodePng(const uint8_t* rgba, uint32_t width, uint32_t height);

private:
	static ExportBuffer ExportT3D(UTexture* texture, const char* className, const char* palettePrefix);
};
