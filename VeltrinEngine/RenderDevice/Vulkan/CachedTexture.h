#pragma once

#include "RenderDevice/Vulkan/VulkanBuilders.h"

#include <memory>
#include <vector>

// One device texture of the texture cache.
struct CachedTexture
{
	std::unique_ptr<VulkanImage> Image;
	std::unique_ptr<VulkanImageView> View; // all mip levels from LevelOffset on
	// Enlarged levels added on top of a small block-compressed texture (0 to 2); the view starts below
	// them, so they are never sampled.
	int LevelOffset = 0;
	VkImageLayout Layout = VK_IMAGE_LAYOUT_UNDEFINED;
	// The bindless array element per sampler variant, -1 when none.
	int DescriptorIndex[4] = { -1, -1, -1, -1 };
	std::vector<VkBufferImageCopy> FullCopies;
	std::vector<VkBufferImageCopy> RectCopies;
	bool PendingUpload = false;
};
