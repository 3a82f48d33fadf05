#pragma once

#include "RenderDevice/TextureConversion.h"

#include "RenderDevice/Vulkan/VulkanLoader.h"

#include <cstddef>

// The Vulkan device's converter of one texture format: the image format made for it and the conversion of
// a mip rectangle into the upload buffer.
class TextureUploader
{
public:
	// The uploader of a texture format code, or null when the format has none.
	static const TextureUploader* GetUploader(uint32_t format);
	// For a block-compressed code, the uploader that decodes the blocks to B8G8R8A8 for a device that
	// cannot sample them; null for other codes.
	static const TextureUploader* GetDecodingUploader(uint32_t format);

	VkFormat GetVkFormat() const { return Format; }
	// Bytes of the rectangle of a mip level in the output layout.
	size_t GetUploadSize(int x, int y, int width, int height) const { return GetConvertedSize(*Rule, x, y, width, height); }
	void UploadRect(void* dest, const TextureMip& mip, int x, int y, int width, int height, const Color* palette, bool masked) const
	{
		ConvertTextureRect(*Rule, dest, mip, x, y, width, height, palette, masked);
	}
	const TextureFormatRule& GetRule() const { return *Rule; }

	TextureUploader(VkFormat format, const TextureFormatRule* rule) : Format(format), Rule(rule) {}

private:
	VkFormat Format;
	const TextureFormatRule* Rule;
};

// The name of an image format ("R8G8B8A8_UNORM") of the ones the uploaders make.
const char* GetVkFormatName(VkFormat format);
