#pragma once

#include "RenderDevice/PolyFlagState.h"
#include "RenderDevice/Vulkan/DescriptorSetManager.h"
#include "RenderDevice/Vulkan/ShaderManager.h"
#include "RenderDevice/Vulkan/VulkanBuilders.h"

#include <cstdint>
#include <memory>

// The scene pipelines are chosen per draw from the poly flags by the fixed rule of GetScenePipelineIndex,
// so that no pipeline is built while drawing.

// One scene-pass pipeline with the depth range it draws in.
struct PipelineSlot
{
	std::unique_ptr<VulkanPipeline> Pipeline;
	float MinDepth = 0.1f;
	float MaxDepth = 1.0f;
};

// The render passes, pipeline layouts and every graphics pipeline of the device.
class RenderPassManager
{
public:
	static constexpr VkFormat ColorFormat = VK_FORMAT_R16G16B16A16_SFLOAT;
	// The scene's colour where no effect needs more than 8 bits a channel (RenderDevice::SceneNeedsWideColor).
	static constexpr VkFormat EightBitColorFormat = VK_FORMAT_R8G8B8A8_UNORM;
	static constexpr VkFormat HitFormat = VK_FORMAT_R32_UINT;

	// Raises "Could not create pipeline layout" on a device with too little push constant room.
	RenderPassManager(VulkanDevice* device, ShaderManager* shaders, DescriptorSetManager* descriptors);
	~RenderPassManager();

	void CreateSceneRenderPasses(int samples, VkFormat colorFormat);
	// All 66 surface and tile slots, the line, point and stencil slots, for render targets of that size.
	void CreateScenePipelines(int width, int height, int samples);
	void CreatePresentRenderPass(VkFormat swapChainFormat);
	void CreatePresentPipelines();

	PipelineSlot* GetPipeline(uint32_t polyFlags, bool forTiles);
	PipelineSlot* GetScreenFlashPipeline() { return &TilePipelines[2]; }
	// The scene-pass pipelines made so far (surface, tile, line, point and stencil slots).
	int GetScenePipelineCount() const;

	std::unique_ptr<VulkanPipelineLayout> ScenePipelineLayout;
	std::unique_ptr<VulkanRenderPass> SceneRenderPass;
	std::unique_ptr<VulkanRenderPass> SceneRenderPassContinue;
	// The clearing variant for frames without a hit test: the hit indices are neither cleared nor kept.
	std::unique_ptr<VulkanRenderPass> SceneRenderPassNoHits;
	// Keeps colour, hit indices and stencil and clears the depth: a depth clear in the middle of a frame.
	std::unique_ptr<VulkanRenderPass> SceneRenderPassClearDepth;
	PipelineSlot SurfacePipelines[ScenePipelineCount];
	PipelineSlot TilePipelines[ScenePipelineCount];
	PipelineSlot LinePipelines[2];
	PipelineSlot PointPipelines[2];
	PipelineSlot StencilPipelines[3];
	std::unique_ptr<VulkanPipelineLayout> PresentPipelineLayout;
	std::unique_ptr<VulkanRenderPass> PresentRenderPass;
	// For a picture that covers the whole image: its old contents are not cleared first.
	std::unique_ptr<VulkanRenderPass> PresentRenderPassCovered;
	std::unique_ptr<VulkanPipeline> PresentPipelines[16];
	// For an 8-bit scene that the present pass shows as drawn.
	std::unique_ptr<VulkanPipeline> PresentAsDrawnPipeline;
	std::unique_ptr<VulkanPipeline> ScreenshotPipelines[16];
	std::unique_ptr<VulkanPipelineLayout> BloomPipelineLayout;
	std::unique_ptr<VulkanPipeline> BloomExtract, BloomCombine, BloomCopy, BloomBlurVertical, BloomBlurHorizontal;
	std::unique_ptr<VulkanRenderPass> PPRenderPass;
	std::unique_ptr<VulkanRenderPass> PPRenderPassCombine;

	VulkanDevice* Device;
	ShaderManager* Shaders;
	DescriptorSetManager* Descriptors;

private:
	GraphicsPipelineBuilder SceneBuilder(int width, int height, int samples, bool depthClamp);
	std::unique_ptr<VulkanPipeline> CreatePostProcessPipeline(const std::vector<uint32_t>& fragment, VulkanPipelineLayout* layout, VulkanRenderPass* pass, bool additive, const char* name);
};
