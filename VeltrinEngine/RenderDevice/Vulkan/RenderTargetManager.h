#pragma once

#include "RenderDevice/Vulkan/VulkanBuilders.h"

#include <memory>

// One level of the bloom chain: a vertical and a horizontal blur target of the same size.
struct BloomLevel
{
	std::unique_ptr<VulkanImage> VTexture;
	std::unique_ptr<VulkanImageView> VTextureView;
	std::unique_ptr<VulkanImage> HTexture;
	std::unique_ptr<VulkanImageView> HTextureView;
	int Width = 0;
	int Height = 0;
};

// The images the scene and the post-process steps draw into, for one window size and sample count.
class RenderTargetManager
{
public:
	// Makes every image, view and the staging hit buffer, and records their first layout change into
	// commands. The scene sample count is the largest the device supports up to multisample. The scene's
	// colour (and the first post-process image, which the present pass reads) has sceneFormat:
	// RenderPassManager::ColorFormat, or EightBitColorFormat where nothing needs the range; the bloom
	// levels and the screenshot image keep ColorFormat.
	RenderTargetManager(VulkanDevice* device, int width, int height, int multisample, VkFormat sceneFormat, VulkanCommandBuffer* commands);
	~RenderTargetManager();

	// Level 0 is ((width + 1) / 2) x ((height + 1) / 2); each further level halves the previous one alike.
	static void GetBloomLevelSize(int width, int height, int level, int& levelWidth, int& levelHeight);

	int SceneSamples = 1;
	// Only a multisampled scene has a colour buffer of its own, resolved into the first post-process image;
	// a scene of one sample is drawn straight into that image. SceneColor is the one the scene draws into.
	std::unique_ptr<VulkanImage> ColorBuffer;
	std::unique_ptr<VulkanImageView> ColorBufferView;
	VulkanImage* SceneColor = nullptr;
	VulkanImageView* SceneColorView = nullptr;
	std::unique_ptr<VulkanImage> HitBuffer;
	std::unique_ptr<VulkanImageView> HitBufferView;
	std::unique_ptr<VulkanImage> DepthBuffer;
	std::unique_ptr<VulkanImageView> DepthBufferView;
	std::unique_ptr<VulkanImage> PPImages[2];
	std::unique_ptr<VulkanImageView> PPImageViews[2];
	std::unique_ptr<VulkanImage> PPHitBuffer;
	std::unique_ptr<VulkanBuffer> StagingHitBuffer;
	int Width = 0;
	int Height = 0;
	int Multisample = 1;
	VkFormat SceneFormat;
	BloomLevel BloomLevels[4];
};
