/*
 * Maps texture format codes to Vulkan image formats and hands out the uploader for a code. Both
 * lookups read one table of uploader objects, built from UploaderFormats on the first call and
 * unchanged afterwards, so pointers to its elements stay valid until the program ends.
 */
#include "RenderDevice/Vulkan/TextureUploader.h"

#include "RenderDevice/RenderDevice.h"

#include <utility>
#include <vector>

namespace
{
	struct UploaderFormat
	{
		uint32_t Code;
		VkFormat Format;
		const char* Name;
	};

	// Two codes may share an image format, as BC1 and BC1PremultipliedAlpha do; each still gets
	// its own uploader, with the rule looked up for its code.
	const UploaderFormat UploaderFormats[] = {
		{ TextureFormat::Paletted, VK_FORMAT_R8G8B8A8_UNORM, "R8G8B8A8_UNORM" },
		{ TextureFormat::BGRA8, VK_FORMAT_B8G8R8A8_UNORM, "B8G8R8A8_UNORM" },
		{ TextureFormat::RGBA32F, VK_FORMAT_R32G32B32A32_SFLOAT, "R32G32B32A32_SFLOAT" },
		{ TextureFormat::BC1, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, "BC1_RGBA_UNORM_BLOCK" },
		{ TextureFormat::BC2, VK_FORMAT_BC2_UNORM_BLOCK, "BC2_UNORM_BLOCK" },
		{ TextureFormat::BC3, VK_FORMAT_BC3_UNORM_BLOCK, "BC3_UNORM_BLOCK" },
		{ TextureFormat::BC1PremultipliedAlpha, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, "BC1_RGBA_UNORM_BLOCK" },
		{ TextureFormat::BC7, VK_FORMAT_BC7_UNORM_BLOCK, "BC7_UNORM_BLOCK" },
		{ TextureFormat::BC6HSigned, VK_FORMAT_BC6H_SFLOAT_BLOCK, "BC6H_SFLOAT_BLOCK" },
		{ TextureFormat::BC6H, VK_FORMAT_BC6H_UFLOAT_BLOCK, "BC6H_UFLOAT_BLOCK" },
		{ TextureFormat::BC4, VK_FORMAT_BC4_UNORM_BLOCK, "BC4_UNORM_BLOCK" },
		{ TextureFormat::BC4Signed, VK_FORMAT_BC4_SNORM_BLOCK, "BC4_SNORM_BLOCK" },
		{ TextureFormat::BC5, VK_FORMAT_BC5_UNORM_BLOCK, "BC5_UNORM_BLOCK" },
	};

	// The uploaders of the codes, and for each block code the one that decodes its blocks on the CPU.
	struct UploaderTable
	{
		UploaderTable()
		{
			for (const UploaderFormat& entry : UploaderFormats)
			{
				Uploaders.emplace_back(entry.Code, TextureUploader(entry.Format, FindTextureFormatRule(entry.Code)));
				// A code without a decoded rule gets no entry here, so GetDecodingUploader finds
				// nothing for it.
				if (const TextureFormatRule* decoded = FindDecodedFormatRule(entry.Code))
					Decoders.emplace_back(entry.Code, TextureUploader(VK_FORMAT_B8G8R8A8_UNORM, decoded));
			}
		}
		std::vector<std::pair<uint32_t, TextureUploader>> Uploaders;
		std::vector<std::pair<uint32_t, TextureUploader>> Decoders;
	};

	const UploaderTable& Table()
	{
		// Built on first use, once even with several threads, and independent of the order in
		// which other files' static objects are set up.
		static const UploaderTable table;
		return table;
	}
}

const TextureUploader* TextureUploader::GetUploader(uint32_t format)
{
	return FindConverterOfCode(Table().Uploaders, format);
}

const TextureUploader* TextureUploader::GetDecodingUploader(uint32_t format)
{
	return FindConverterOfCode(Table().Decoders, format);
}

const char* GetVkFormatName(VkFormat format)
{
	for (const UploaderFormat& entry : UploaderFormats)
	{
		// The first match is enough, since entries with the same format carry the same name.
		if (entry.Format == format)
			return entry.Name;
	}
	return "UNDEFINED";
}
