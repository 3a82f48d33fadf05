/*
 * Turns one texture into the bytes of a file. Export chooses by class name first, so the four
 * procedural classes become T3D text whatever format was asked for, and only then by format. The
 * picture writers follow a font to its page texture, check that the mip and palette hold enough
 * data, and then fill an ExportBuffer. PNG goes through RGBA pixels, looked up in the palette or
 * decoded from blocks, while BMP keeps the palette indices and stores the palette beside them.
 */
#include "Commandlet/TextureExporter.h"
#include "Commandlet/ScriptExporter.h"
#include "UObject/UClass.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Resources/UPalette.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/BlockCompression.h"
#include "Utils/Exception.h"

#include <csetjmp>
#include <vector>
#include <png.h>

namespace
{
	const std::string& TextureName(UTexture* texture)
	{
		return texture->Name.ToString();
	}

	// The palette's 256 colours; a package may give none or fewer.
	const Array<Color>& RequirePalette(UTexture* texture)
	{
		UPalette* palette = texture->Palette();
		if (!palette)
			Exception::Throw("Texture " + TextureName(texture) + " has no palette");
		// A pixel byte can name any entry from 0 to 255, so this check lets callers index the
		// palette without testing each pixel.
		if (palette->Colors.size() < 256)
			Exception::Throw("Texture " + TextureName(texture) + " has a palette of " + std::to_string(palette->Colors.size()) + " colours, not 256");
		return palette->Colors;
	}

	// The bytes of mip 0, at least needed of them for USize x VSize texels.
	const uint8_t* RequireMipBytes(UTexture* texture, int32_t u, int32_t v, uint64_t needed)
	{
		if (u <= 0 || v <= 0)
			Exception::Throw("Texture " + TextureName(texture) + " has the size " + std::to_string(u) + "x" + std::to_string(v));
		if (texture->Mips.empty())
			Exception::Throw("Texture " + TextureName(texture) + " has no mipmap");
		const MappedBytes& data = texture->Mips[0].Data;
		// A longer mip is accepted and its extra bytes are ignored; a paletted 256x128 texture
		// needs 32768.
		if (uint64_t(data.size()) < needed)
			Exception::Throw("Texture " + TextureName(texture) + " has a first mipmap of " + std::to_string(data.size()) + " bytes, shorter than " +
				std::to_string(u) + "x" + std::to_string(v));
		return data.data();
	}

	// The index bytes of mip 0, at least USize x VSize of them.
	const uint8_t* RequirePixels(UTexture* texture, int32_t u, int32_t v)
	{
		// Negative sizes count as 0 here, since a cast to unsigned would make them huge;
		// RequireMipBytes then rejects them by their real values.
		return RequireMipBytes(texture, u, v, uint64_t(u > 0 ? u : 0) * uint64_t(v > 0 ? v : 0));
	}

	// A font's pages may name other fonts; a chain this long loops.
	constexpr int MaxFontPageSteps = 8;

	void WriteU16(uint8_t* out, uint16_t value)
	{
		out[0] = uint8_t(value);
		out[1] = uint8_t(value >> 8);
	}

	// Writes the low byte first, as BMP requires: 1078 is 0x0436 and comes out as 36 04 00 00.
	void WriteU32(uint8_t* out, uint32_t value)
	{
		for (int i = 0; i < 4; i++)
			out[i] = uint8_t(value >> (8 * i));
	}

	// Starts at the equals sign, so the caller writes the indent and the property name before it.
	std::string ColorText(const Color& c)
	{
		return "=(R=" + std::to_string(c.R) + ",G=" + std::to_string(c.G) + ",B=" + std::to_string(c.B) + ",A=" + std::to_string(c.A) + ")\r\n";
	}

	void AppendPng(png_structp png, png_bytep data, png_size_t length)
	{
		static_cast<ExportBuffer*>(png_get_io_ptr(png))->Write(data, length);
	}

	// The output is already in memory. The function must still be given, because libpng would
	// otherwise use its default flush, which expects a C file.
	void FlushPng(png_structp)
	{
	}

	// libpng reports its errors by a long jump back into this function, which holds no object with a destructor.
	bool EncodePngRows(ExportBuffer* out, const uint8_t* rgba, uint32_t width, uint32_t height)
	{
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		if (!png)
			return false;
		png_infop info = png_create_info_struct(png);
		if (!info)
		{
			png_destroy_write_struct(&png, nullptr);
			return false;
		}
		// From here on a libpng error lands in this branch with a nonzero value, and both
		// structures are freed. It must stand before the calls below, which may raise such errors.
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_write_struct(&png, &info);
			return false;
		}
		png_set_write_fn(png, out, AppendPng, FlushPng);
		png_set_compression_level(png, 9);
		png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_write_info(png, info);
		// Rows are packed without padding, width * 4 bytes apart; the offset is computed as size_t
		// so that large pictures do not overflow 32 bits.
		for (uint32_t y = 0; y < height; y++)
			png_write_row(png, const_cast<png_bytep>(rgba + size_t(y) * width * 4));
		png_write_end(png, nullptr);
		png_destroy_write_struct(&png, &info);
		return true;
	}
}

ExportBuffer TextureExporter::Export(UTexture* texture, const std::string& format)
{
	if (!texture)
		return ExportBuffer(64);

	// The name must match exactly, so an object of a class derived from one of these goes on to
	// the picture formats.
	const std::string& className = texture->Class->Name.ToString();
	if (className == "FireTexture")
		return ExportFireTexture(texture);
	if (className == "WetTexture")
		return ExportWetTexture(texture);
	if (className == "WaveTexture")
		return ExportWaveTexture(texture);
	if (className == "IceTexture")
		return ExportIceTexture(texture);

	if (format == "png")
		return ExportPng(texture);
	if (format == "bmp")
	{
		// The format is read from the page texture for a font, because that is the texture
		// ExportBmp will write.
		UTexture* picture = PictureTexture(texture);
		if (picture->Format == TextureFormat::Paletted)
			return ExportBmp(texture);
		// BMP files carry one 256-colour palette: only paletted pictures have one.
		Exception::Throw("Texture " + TextureName(texture) + " is stored in format " + std::to_string(picture->Format) + ", which exports as png only");
	}
	Exception::Throw("Unknown texture export format: " + format);
}

UTexture* TextureExporter::PictureTexture(UTexture* texture)
{
	// Each step follows one page link. Seven links still reach a picture, tested on the eighth
	// step; an eighth link ends the loop and raises the error.
	for (int step = 0; step < MaxFontPageSteps; step++)
	{
		UFont* font = UObject::TryCast<UFont>(texture);
		if (!font || (!font->Pages.empty() && font->Pages[0].Texture == font))
			return texture;
		if (font->Pages.empty() || !font->Pages[0].Texture)
			Exception::Throw("Font " + TextureName(font) + " has no page texture");
		texture = font->Pages[0].Texture;
		// Load the page before the next step or the caller reads its pages, sizes or mips.
		texture->LoadNow();
	}
	Exception::Throw("Font " + TextureName(texture) + " leads through its pages to itself");
}

ExportBuffer TextureExporter::ExportBmp(UTexture* texture)
{
	texture = PictureTexture(texture);
	ExportBuffer buffer(64);
	int32_t u = texture->USize();
	int32_t v = texture->VSize();
	// The limit also keeps the file size within its 32-bit header field: 8192x8192 gives 67109942
	// bytes with the headers.
	if (u > 8192 || v > 8192)
		Exception::Throw("Abnormally large indexed texture: " + std::to_string(u) + "x" + std::to_string(v));
	const uint8_t* pixels = RequirePixels(texture, u, v);
	const Array<Color>& palette = RequirePalette(texture);

	// BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 8, a width of 8 stays 8.
	size_t rowBytes = (size_t(u) + 3) / 4 * 4;
	buffer.Reserve(size_t(u) * size_t(v) + 1080);

	BmpHeader header;
	header.Width = u;
	header.Height = v;
	// This first header only reserves the 54 bytes; the offset and file size are still zero and
	// are filled in by the second write below.
	WriteBmpHeader(buffer, header);

	for (int i = 0; i < 256; i++)
	{
		const Color& c = palette[i];
		// BMP palette entries are stored blue first, unlike the RGBA order of the PNG path.
		uint8_t entry[4] = { c.B, c.G, c.R, c.A };
		buffer.Write(entry, 4);
	}

	// The pixels start after the header and palette, at 54 + 256 * 4 = 1078.
	header.PixelDataOffset = uint32_t(buffer.Tell());
	const uint8_t padding[3] = {};
	// A positive height in the header means that the bottom row comes first, so the rows are
	// written in reverse.
	for (int32_t y = v - 1; y >= 0; y--)
	{
		buffer.Write(pixels + size_t(y) * size_t(u), size_t(u));
		buffer.Write(padding, rowBytes - size_t(u));
	}

	header.FileSize = uint32_t(buffer.Tell());
	// The header has a fixed length, so writing it again covers exactly the first one and leaves
	// the palette intact.
	buffer.Seek(0);
	WriteBmpHeader(buffer, header);
	buffer.Seek(buffer.Size());
	return buffer;
}

void TextureExporter::WriteBmpHeader(ExportBuffer& buffer, const BmpHeader& header)
{
	// Fields not set below stay zero, which BMP reads as no compression and, at 8 bits, a full
	// palette of 256 colours.
	uint8_t bytes[54] = {};
	bytes[0] = 'B';
	bytes[1] = 'M';
	WriteU32(bytes + 2, header.FileSize);
	WriteU32(bytes + 10, header.PixelDataOffset);
	WriteU32(bytes + 14, 40);
	WriteU32(bytes + 18, uint32_t(header.Width));
	WriteU32(bytes + 22, uint32_t(header.Height));
	WriteU16(bytes + 26, 1);
	WriteU16(bytes + 28, 8);
	buffer.Write(bytes, sizeof(bytes));
}

ExportBuffer TextureExporter::ExportPng(UTexture* texture)
{
	ExportBuffer pixels = GetRGBAPixels(texture);
	// The sizes must come from the picture texture, as the pixels did. GetRGBAPixels has already
	// rejected sizes that are zero or negative, so the casts below keep their values.
	UTexture* picture = PictureTexture(texture);
	ExportBuffer png = EncodePng(pixels.Data(), uint32_t(picture->USize()), uint32_t(picture->VSize()));
	if (png.Size() == 0)
		Exception::Throw("Could not encode texture " + TextureName(texture) + " as PNG");
	return png;
}

ExportBuffer TextureExporter::EncodePng(const uint8_t* rgba, uint32_t width, uint32_t height)
{
	ExportBuffer encoded(64);
	// A failure may leave part of a file in encoded, so a new empty buffer is returned and its
	// size of 0 tells ExportPng.
	if (!EncodePngRows(&encoded, rgba, width, height))
		return ExportBuffer(64);
	return encoded;
}

ExportBuffer TextureExporter::GetRGBAPixels(UTexture* texture)
{
	texture = PictureTexture(texture);
	if (texture->Format == TextureFormat::Paletted)
		return ExpandPaletted(texture);
	BlockCompression::Codec codec;
	// A negative format is turned away before the cast, which would make it a large unsigned
	// number.
	if (texture->Format < 0 || !BlockCompression::FindCodec(uint32_t(texture->Format), codec))
		Exception::Throw(TextureName(texture) + ": Unimplemented for texture type " + std::to_string(texture->Format));
	int32_t u = texture->USize();
	int32_t v = texture->VSize();
	// Blocks do not take one byte per texel, so the codec gives the length that the mip must have.
	const uint8_t* blocks = RequireMipBytes(texture, u, v, BlockCompression::PictureBytes(codec, u, v));
	ExportBuffer buffer(64);
	buffer.Reserve(size_t(u) * size_t(v) * 4);
	std::vector<uint8_t> rgba(size_t(u) * size_t(v) * 4);
	BlockCompression::Decode(codec, blocks, u, v, rgba.data());
	buffer.Write(rgba.data(), rgba.size());
	return buffer;
}

ExportBuffer TextureExporter::ExpandPaletted(UTexture* texture)
{
	texture = PictureTexture(texture);
	int32_t u = texture->USize();
	int32_t v = texture->VSize();
	const uint8_t* pixels = RequirePixels(texture, u, v);
	const Array<Color>& palette = RequirePalette(texture);

	ExportBuffer buffer(64);
	size_t count = size_t(u) * size_t(v);
	buffer.Reserve(count * 4);
	uint8_t row[4 * 256];
	size_t done = 0;
	while (done < count)
	{
		// Colours are gathered in runs of up to 256 to save buffer writes: 600 texels go out as
		// 256, 256 and 88. Runs ignore row ends, since the output has no row padding.
		size_t n = std::min<size_t>(256, count - done);
		for (size_t i = 0; i < n; i++)
		{
			const Color& c = palette[pixels[done + i]];
			row[4 * i] = c.R;
			row[4 * i + 1] = c.G;
			row[4 * i + 2] = c.B;
			row[4 * i + 3] = c.A;
		}
		buffer.Write(row, 4 * n);
		done += n;
	}
	return buffer;
}

ExportBuffer TextureExporter::ExportFireTexture(UTexture* texture)
{
	return ExportT3D(texture, "FireTexture", "\tPaletteColor");
}

ExportBuffer TextureExporter::ExportWaveTexture(UTexture* texture)
{
	return ExportT3D(texture, "WaveTexture", "\tPalette");
}

ExportBuffer TextureExporter::ExportWetTexture(UTexture* texture)
{
	return ExportT3D(texture, "WetTexture", "\tPalette");
}

ExportBuffer TextureExporter::ExportIceTexture(UTexture* texture)
{
	return ExportT3D(texture, "IceTexture", "\tPalette");
}

// Needs only the palette, the sizes and the property values, so no mip is read. The prefix differs
// by class: fire textures use PaletteColor, the other three Palette.
ExportBuffer TextureExporter::ExportT3D(UTexture* texture, const char* className, const char* palettePrefix)
{
	const Array<Color>& palette = RequirePalette(texture);
	ExportBuffer buffer(64);
	buffer.Write("BEGIN OBJECT CLASS=" + std::string(className) + " USIZE=" + std::to_string(texture->USize()) + " VSIZE=" +
		std::to_string(texture->VSize()) + "\r\n");
	buffer.Write(GetObjectPropertiesText(texture, 1));
	// Color1 carries entry 0; Color2 to Color5 every 64th entry, ending at the last.
	const int samples[5] = { 0, 63, 127, 191, 255 };
	for (int k = 0; k < 5; k++)
		buffer.Write("\tColor" + std::to_string(k + 1) + ColorText(palette[samples[k]]));
	// Names count from 1 and entries from 0, so the line numbered 1 holds entry 0 and the line
	// numbered 256 holds entry 255.
	for (int j = 1; j <= 256; j++)
		buffer.Write(palettePrefix + std::to_string(j) + ColorText(palette[j - 1]));
	buffer.Write(std::string("END OBJECT\r\n"));
	return buffer;
}

std::string TextureExporter::GetObjectPropertiesText(UObject* object, int indentLevel)
{
	// Passing the class as defaults leaves out values the texture merely inherits; false keeps a
	// Tag line even when it equals the object's name.
	return ScriptExporter::GetPropertyLines(object, object->Class, indentLevel, false);
}
