#pragma once

#include "RenderDevice/Vulkan/RenderPassManager.h"
#include "RenderDevice/Vulkan/RenderTargetManager.h"
#include "RenderDevice/Vulkan/VulkanSwapChain.h"

#include <memory>
#include <vector>

// The framebuffers of the scene, of the post-process images and bloom levels, and of the swap chain.
class FramebufferManager
{
public:
	explicit FramebufferManager(VulkanDevice* device) : Device(device) {}
	~FramebufferManager();

	void CreateSceneFramebuffers(RenderPassManager* passes, RenderTargetManager* targets);
	void DestroySceneFramebuffers();
	// Remakes the present render pass and pipelines for the swap chain's format first.
	void CreateSwapChainFramebuffers(RenderPassManager* passes, VulkanSwapChain* swapChain);
	void DestroySwapChainFramebuffers();

	struct BloomFramebuffers
	{
		std::unique_ptr<VulkanFramebuffer> VTexture;
		std::unique_ptr<VulkanFramebuffer> HTexture;
	};

	std::unique_ptr<VulkanFramebuffer> SceneFramebuffer;
	std::unique_ptr<VulkanFramebuffer> PPImageFramebuffers[2];
	BloomFramebuffers BloomLevelFramebuffers[4];
	VulkanDevice* Device;
	std::vector<std::unique_ptr<VulkanFramebuffer>> SwapChainFramebuffers;
};

// Writes the present and bloom sets for the current render targets: the first post-process image and the
// dither texture for presenting, each bloom level's textures for the blur steps.
void UpdateFrameDescriptors(DescriptorSetManager* descriptors, RenderTargetManager* targets, VulkanImageView* ditherView);
