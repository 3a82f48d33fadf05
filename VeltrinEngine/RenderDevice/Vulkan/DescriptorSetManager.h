#pragma once

#include "RenderDevice/Vulkan/CachedTexture.h"
#include "RenderDevice/Vulkan/SamplerManager.h"

#include <memory>

// The descriptor sets of the device: one bindless array for every scene texture, the present set and the
// nine bloom sets.
class DescriptorSetManager
{
public:
	// Elements of the bindless array; element 0 is always the null texture.
	static constexpr int MaxBindlessTextures = 16536;

	// Raises "Could not create descriptor set layout" on a device without the bindless features.
	DescriptorSetManager(VulkanDevice* device, SamplerManager* samplers, VulkanImageView* nullTextureView);

	// The element for a texture (null: the null texture) with the sampler variant chosen by NoSmooth and
	// clamping. A full array answers 0, the first time in the process after logging a three-line report.
	int GetTextureArrayIndex(uint32_t polyFlags, CachedTexture* texture, bool clamp);
	void UpdateBindlessSet();
	// Empties the array; the caller resets the elements stored in the textures.
	void ResetBindlessTextures();

	int GetNextTextureIndex() const { return NextTextureIndex; }

	VulkanDevice* Device;
	SamplerManager* Samplers;
	VulkanImageView* NullTextureView;
	std::unique_ptr<VulkanDescriptorSetLayout> TextureLayout;
	std::unique_ptr<VulkanDescriptorPool> TexturePool;
	std::unique_ptr<VulkanDescriptorSet> TextureSet;
	WriteDescriptors PendingWrites;
	int NextTextureIndex = 0;
	std::unique_ptr<VulkanDescriptorSetLayout> PresentLayout;
	std::unique_ptr<VulkanDescriptorPool> PresentPool;
	std::unique_ptr<VulkanDescriptorSet> PresentSet;
	std::unique_ptr<VulkanDescriptorSetLayout> BloomLayout;
	std::unique_ptr<VulkanDescriptorPool> BloomPool;
	std::unique_ptr<VulkanDescriptorSet> BloomSets[9];

	~DescriptorSetManager();
};
