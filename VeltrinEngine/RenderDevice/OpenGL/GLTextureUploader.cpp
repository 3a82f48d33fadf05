/*
 * Pairs texture format codes with the GL formats and the conversion rule that upload them. Two
 * lists are built together on the first lookup: one converter per code of the table, and a second
 * for codes whose blocks can be decoded on the CPU. Lookups hand out pointers into these lists,
 * which do not change afterwards, so the pointers stay valid while the program runs.
 */
#include "RenderDevice/OpenGL/GLTextureUploader.h"

#include "RenderDevice/RenderDevice.h"

#include <GL/glcorearb.h>

#include <utility>
#include <vector>

namespace
{
	struct ConverterFormat
	{
		uint32_t Code;
		uint32_t InternalFormat;
		uint32_t PixelFormat;
		uint32_t PixelType;
	};

	// Rows with a zero pixel format and type carry compressed blocks, the others plain texels. BC1
	// and BC1PremultipliedAlpha share one internal format, since premultiplying changes the
	// colours' meaning and not the block layout.
	const ConverterFormat ConverterFormats[] = {
		{ TextureFormat::Paletted, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE },
		{ TextureFormat::BGRA8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE },
		{ TextureFormat::RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT },
		{ TextureFormat::BC1, GLCompressedRgbaDxt1, 0, 0 },
		{ TextureFormat::BC2, GLCompressedRgbaDxt3, 0, 0 },
		{ TextureFormat::BC3, GLCompressedRgbaDxt5, 0, 0 },
		{ TextureFormat::BC1PremultipliedAlpha, GLCompressedRgbaDxt1, 0, 0 },
		{ TextureFormat::BC7, GL_COMPRESSED_RGBA_BPTC_UNORM, 0, 0 },
		{ TextureFormat::BC6HSigned, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 0, 0 },
		{ TextureFormat::BC6H, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 0, 0 },
		{ TextureFormat::BC4, GL_COMPRESSED_RED_RGTC1, 0, 0 },
		{ TextureFormat::BC4Signed, GL_COMPRESSED_SIGNED_RED_RGTC1, 0, 0 },
		{ TextureFormat::BC5, GL_COMPRESSED_RG_RGTC2, 0, 0 },
	};

	const std::pair<uint32_t, const char*> EnumNames[] = {
		{ GL_RGBA8, "GL_RGBA8" },
		{ GL_RGBA32F, "GL_RGBA32F" },
		{ GL_RGBA, "GL_RGBA" },
		{ GL_BGRA, "GL_BGRA" },
		{ GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE" },
		{ GL_FLOAT, "GL_FLOAT" },
		{ GLCompressedRgbaDxt1, "GL_COMPRESSED_RGBA_S3TC_DXT1_EXT" },
		{ GLCompressedRgbaDxt3, "GL_COMPRESSED_RGBA_S3TC_DXT3_EXT" },
		{ GLCompressedRgbaDxt5, "GL_COMPRESSED_RGBA_S3TC_DXT5_EXT" },
		{ GL_COMPRESSED_RGBA_BPTC_UNORM, "GL_COMPRESSED_RGBA_BPTC_UNORM" },
		{ GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, "GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT" },
		{ GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, "GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT" },
		{ GL_COMPRESSED_RED_RGTC1, "GL_COMPRESSED_RED_RGTC1" },
		{ GL_COMPRESSED_SIGNED_RED_RGTC1, "GL_COMPRESSED_SIGNED_RED_RGTC1" },
		{ GL_COMPRESSED_RG_RGTC2, "GL_COMPRESSED_RG_RGTC2" },
	};

	// Built once, on first use: the converters of the codes, and for each block code the one that decodes
	// its blocks on the CPU.
	struct ConverterTable
	{
		ConverterTable()
		{
			for (const ConverterFormat& entry : ConverterFormats)
			{
				Converters.emplace_back(entry.Code, GLTextureUploader(entry.InternalFormat, entry.PixelFormat, entry.PixelType, FindTextureFormatRule(entry.Code)));
				// The decoded form has one GL shape, 8-bit BGRA texels, whatever the block code
				// was. Codes without a decoding rule get no entry here.
				if (const TextureFormatRule* decoded = FindDecodedFormatRule(entry.Code))
					Decoders.emplace_back(entry.Code, GLTextureUploader(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, decoded));
			}
		}
		std::vector<std::pair<uint32_t, GLTextureUploader>> Converters;
		std::vector<std::pair<uint32_t, GLTextureUploader>> Decoders;
	};

	const ConverterTable& Table()
	{
		// A function-local static is initialised once, on the first call, even when several
		// threads arrive together.
		static const ConverterTable table;
		return table;
	}
}

const GLTextureUploader* GLTextureUploader::GetUploader(uint32_t format)
{
	return FindConverterOfCode(Table().Converters, format);
}

const GLTextureUploader* GLTextureUploader::GetDecodingUploader(uint32_t format)
{
	return FindConverterOfCode(Table().Decoders, format);
}

const char* GetGLEnumName(uint32_t value)
{
	for (const auto& [enumValue, name] : EnumNames)
	{
		if (enumValue == value)
			return name;
	}
	// Zero ends here too, such as the PixelFormat of a block-compressed converter, as does a value
	// missing from the table.
	return "GL_NONE";
}
