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

	const UploaderFormat UploaderFormats[] = {
		{ TextureFormat::Paletted, VK_FORMAT_R8G8B8A8_UNORM, "R8G8B8A8_UNORM" },
		{ TextureFormat::BGRA8, VK_FORMAT_B8G8R8A8_UNORM, "B8G8R8A8_UNORM" },
		{ TextureFormat::RGBA32F, VK_FORMAT_R32G32B32A32_SFLOAT, "R32G32B32A32_SFLOAT" },
	};

	struct UploaderTable
	{
		UploaderTable()
		{
			for (const UploaderFormat& entry : UploaderFormats)
				Uploaders.emplace_back(entry.Code, TextureUploader(entry.Format, FindTextureFormatRule(entry.Code)));
		}
		std::vector<std::pair<uint32_t, TextureUploader>> Uploaders;
	};
}

const TextureUploader* TextureUploader::GetUploader(uint32_t format)
{
	static const UploaderTable table;
	for (const auto& [code, uploader] : table.Uploaders)
	{
		if (code == format)
			return &uploader;
	}
	return nullptr;
}

const char* GetVkFormatName(VkFormat format)
{
	for (const UploaderFormat& entry : UploaderFormats)
	{
		if (entry.Format == format)
			return entry.Name;
	}
	return "UNDEFINED";
}
