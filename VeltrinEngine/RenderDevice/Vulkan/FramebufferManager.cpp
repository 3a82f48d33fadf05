/*
 * Binds the render targets' and swap chain's image views to the render passes as framebuffers, and
 * points the present and bloom descriptor sets at the same render targets. The scene group follows
 * the render targets and the swap chain group follows the swap chain, so each can be destroyed and
 * remade alone. The scene render passes must exist before the scene group is made, while the swap
 * chain group makes its own pass first. Remade render targets have new views, so both the scene
 * framebuffers and the descriptors have to follow them.
 */
#include "RenderDevice/Vulkan/FramebufferManager.h"

FramebufferManager::~FramebufferManager()
{
	DestroySwapChainFramebuffers();
	DestroySceneFramebuffers();
}

void FramebufferManager::CreateSceneFramebuffers(RenderPassManager* passes, RenderTargetManager* targets)
{
	// The order fixes the attachment numbers used by the scene passes: 0 colour, 1 hit indices, 2
	// depth-stencil. The scene pass variants differ only in load operations and starting layouts,
	// so this one framebuffer fits them all.
	SceneFramebuffer = FramebufferBuilder()
		.RenderPass(passes->SceneRenderPass.get())
		.Size(targets->Width, targets->Height)
		.AddAttachment(targets->SceneColorView)
		.AddAttachment(targets->HitBufferView.get())
		.AddAttachment(targets->DepthBufferView.get())
		.DebugName("SceneFramebuffer")
		.Create(Device);
	for (int i = 0; i < 4; i++)
	{
		const BloomLevel& level = targets->BloomLevels[i];
		BloomLevelFramebuffers[i].VTexture = FramebufferBuilder().RenderPass(passes->PPRenderPass.get()).Size(level.Width, level.Height)
			.AddAttachment(level.VTextureView.get()).DebugName("VTextureFB").Create(Device);
		BloomLevelFramebuffers[i].HTexture = FramebufferBuilder().RenderPass(passes->PPRenderPass.get()).Size(level.Width, level.Height)
			.AddAttachment(level.HTextureView.get()).DebugName("HTextureFB").Create(Device);
	}
	// The bloom steps and the screenshot pass draw into the post-process images in ColorFormat; an 8-bit
	// scene image (a frame without bloom) gets no such framebuffer.
	for (int i = 0; i < 2; i++)
	{
		// PPRenderPass is made for ColorFormat and a framebuffer's view must match its pass, so
		// entry 0 stays null after a destroy when the scene is 8-bit. Image 1 has ColorFormat in
		// either case.
		if (i == 0 && targets->SceneFormat != RenderPassManager::ColorFormat)
			continue;
		PPImageFramebuffers[i] = FramebufferBuilder().RenderPass(passes->PPRenderPass.get()).Size(targets->Width, targets->Height)
			.AddAttachment(targets->PPImageViews[i].get()).DebugName("BloomPPImageFB").Create(Device);
	}
}

void FramebufferManager::DestroySceneFramebuffers()
{
	for (auto& framebuffer : PPImageFramebuffers)
		framebuffer.reset();
	for (auto& level : BloomLevelFramebuffers)
		level = BloomFramebuffers();
	SceneFramebuffer.reset();
}

void FramebufferManager::CreateSwapChainFramebuffers(RenderPassManager* passes, VulkanSwapChain* swapChain)
{
	// The pass comes first because the pipelines and the framebuffers below are both created
	// against it.
	passes->CreatePresentRenderPass(swapChain->Format.format);
	passes->CreatePresentPipelines();
	for (const std::unique_ptr<VulkanImageView>& view : swapChain->ImageViews)
	{
		// Entries are appended in the order of the swap chain's views, so an image index also
		// picks its framebuffer; that holds only if the list was emptied before.
		SwapChainFramebuffers.push_back(FramebufferBuilder().RenderPass(passes->PresentRenderPass.get()).Size(swapChain->Width, swapChain->Height)
			.AddAttachment(view.get()).DebugName("SwapChainFramebuffer").Create(Device));
	}
}

void FramebufferManager::DestroySwapChainFramebuffers()
{
	SwapChainFramebuffers.clear();
}

void UpdateFrameDescriptors(DescriptorSetManager* descriptors, RenderTargetManager* targets, VulkanImageView* ditherView)
{
	const VkImageLayout layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
	VulkanSampler* linear = descriptors->Samplers->PPLinearClamp.get();
	WriteDescriptors writes;
	writes.AddCombinedImageSampler(descriptors->PresentSet.get(), 0, 0, targets->PPImageViews[0].get(), linear, layout);
	writes.AddCombinedImageSampler(descriptors->PresentSet.get(), 1, 0, ditherView, descriptors->Samplers->PPNearestRepeat.get(), layout);
	for (int i = 0; i < 4; i++)
	{
		// Sets 0 to 3 read the vertical textures and 4 to 7 the horizontal ones: level 2 uses sets
		// 2 and 6. Set 8 reads the full-size image.
		writes.AddCombinedImageSampler(descriptors->BloomSets[4 + i].get(), 0, 0, targets->BloomLevels[i].HTextureView.get(), linear, layout);
		writes.AddCombinedImageSampler(descriptors->BloomSets[i].get(), 0, 0, targets->BloomLevels[i].VTextureView.get(), linear, layout);
	}
	writes.AddCombinedImageSampler(descriptors->BloomSets[8].get(), 0, 0, targets->PPImageViews[0].get(), linear, layout);
	writes.Execute(descriptors->Device);
}
