/*
 * Builds the descriptor sets for scene textures, the present pass and bloom, and numbers the
 * elements of the bindless array. GetTextureArrayIndex assigns an element on first use, remembers
 * it in the texture and queues its write in PendingWrites. UpdateBindlessSet carries the queued
 * writes out, so it has to run before commands using the new elements are submitted.
 */
#include "RenderDevice/Vulkan/DescriptorSetManager.h"

#include "RenderDevice/RenderDevice.h"
#include "Utils/Logger.h"

#include <string>

namespace
{
	std::unique_ptr<VulkanDescriptorSetLayout> MakeTwoSamplerLayout(VulkanDevice* device, const char* name)
	{
		return DescriptorSetLayoutBuilder()
			.AddBinding(0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT)
			.AddBinding(1, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT)
			.DebugName(name)
			.Create(device);
	}
}

DescriptorSetManager::DescriptorSetManager(VulkanDevice* device, SamplerManager* samplers, VulkanImageView* nullTextureView)
	: Device(device), Samplers(samplers), NullTextureView(nullTextureView)
{
	// Update-after-bind must be set on both pool and layout; it allows elements to be written
	// after the set was bound in a command buffer still being recorded.
	TexturePool = DescriptorPoolBuilder()
		.Flags(VK_DESCRIPTOR_POOL_CREATE_UPDATE_AFTER_BIND_BIT)
		.AddPoolSize(VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, MaxBindlessTextures)
		.MaxSets(MaxBindlessTextures)
		.DebugName("TextureBindlessPool")
		.Create(device);
	// Partially bound lets elements without a descriptor exist as long as no shader reads them.
	// The update-unused flag, added where the device supports it, permits writing elements that
	// pending frames do not use.
	TextureLayout = DescriptorSetLayoutBuilder()
		.Flags(VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT)
		.AddBinding(0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, MaxBindlessTextures, VK_SHADER_STAGE_FRAGMENT_BIT,
			VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT | VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT | VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT |
				(device->DescriptorIndexing.UpdateUnusedWhilePending ? VkDescriptorBindingFlags(VK_DESCRIPTOR_BINDING_UPDATE_UNUSED_WHILE_PENDING_BIT) : VkDescriptorBindingFlags(0)))
		.DebugName("TextureBindlessLayout")
		.Create(device);
	TextureSet = TexturePool->Allocate(TextureLayout.get(), MaxBindlessTextures);

	PresentLayout = MakeTwoSamplerLayout(device, "PresentLayout");
	PresentPool = DescriptorPoolBuilder().AddPoolSize(VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 2).MaxSets(1).DebugName("PresentPool").Create(device);
	PresentSet = PresentPool->Allocate(PresentLayout.get());

	BloomLayout = MakeTwoSamplerLayout(device, "BloomLayout");
	// Nine sets of two samplers each need 18 descriptors.
	BloomPool = DescriptorPoolBuilder().AddPoolSize(VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 18).MaxSets(9).DebugName("BloomPool").Create(device);
	for (std::unique_ptr<VulkanDescriptorSet>& set : BloomSets)
		set = BloomPool->Allocate(BloomLayout.get());
}

DescriptorSetManager::~DescriptorSetManager()
{
	// Sets go back to their pools before the pools and layouts go.
	for (std::unique_ptr<VulkanDescriptorSet>& set : BloomSets)
		set.reset();
	BloomPool.reset();
	BloomLayout.reset();
	PresentSet.reset();
	PresentPool.reset();
	PresentLayout.reset();
	TextureSet.reset();
	TexturePool.reset();
	TextureLayout.reset();
}

int DescriptorSetManager::GetTextureArrayIndex(uint32_t polyFlags, CachedTexture* texture, bool clamp)
{
	// The last element handed out is 16535. This test precedes the lookup of stored elements, so a
	// full array answers 0 for known textures too.
	if (NextTextureIndex == MaxBindlessTextures)
	{
		std::string rule(76, '=');
		Logger::Get().LogOnce("Vulkan bindless textures full",
			rule + "\nVeltrin Engine encountered more than " + std::to_string(MaxBindlessTextures) + " textures\n" + rule);
		return 0;
	}
	if (NextTextureIndex == 0)
	{
		// The nearest-texel sampler: the one white texel reads the same either way, and lavapipe answers 0
		// for linear filtering where the coordinates do not change across a primitive (lines, points,
		// untextured polygons).
		PendingWrites.AddCombinedImageSampler(TextureSet.get(), 0, 0, NullTextureView, Samplers->SceneSamplers[1].get(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
		NextTextureIndex = 1;
	}
	// Comes after element 0 is queued, so that the 0 returned here refers to the null texture.
	if (!texture)
		return 0;

	// NoSmooth adds 1 and clamping 2: a clamped texture with NoSmooth gets variant 3, one with
	// neither 0. A texture drawn in several variants takes an element for each.
	int variant = (polyFlags & PolyFlag::NoSmooth ? 1 : 0) + (clamp ? 2 : 0);
	if (texture->DescriptorIndex[variant] != -1)
		return texture->DescriptorIndex[variant];
	int index = NextTextureIndex++;
	PendingWrites.AddCombinedImageSampler(TextureSet.get(), 0, uint32_t(index), texture->View.get(), Samplers->SceneSamplers[variant].get(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
	texture->DescriptorIndex[variant] = index;
	return index;
}

void DescriptorSetManager::UpdateBindlessSet()
{
	PendingWrites.Execute(Device);
}

void DescriptorSetManager::ResetBindlessTextures()
{
	// Queued writes belong to the old numbering and would land on elements about to be given out
	// again.
	PendingWrites.Clear();
	// Zero also makes the next request write the null texture again.
	NextTextureIndex = 0;
}
