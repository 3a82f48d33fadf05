/*
 * Allocates all images of one window size and sample count, from the scene attachments to the
 * bloom chain and the buffer for reading back hit indices. The constructor first decides the
 * sample count, which settles whether the scene gets a colour image of its own or draws into the
 * first post-process image. It then records the first layout changes, so the given command buffer
 * must be executed before a pass that expects those layouts. Size, samples and format are fixed at
 * construction; a change of any of them takes a new object.
 */
#include "RenderDevice/Vulkan/RenderTargetManager.h"

#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/Vulkan/RenderPassManager.h"

namespace
{
	std::unique_ptr<VulkanImage> MakeImage(VulkanDevice* device, VkFormat format, int width, int height, int samples, VkImageUsageFlags usage, const char* name)
	{
		return ImageBuilder().Format(format).Size(width, height).Samples(VkSampleCountFlagBits(samples)).Usage(usage).DebugName(name).Create(device);
	}
}

// Halving rounds up, so a size never falls to zero: 1920 x 1080 gives 960 x 540, 480 x 270, 240 x
// 135 and 120 x 68.
void RenderTargetManager::GetBloomLevelSize(int width, int height, int level, int& levelWidth, int& levelHeight)
{
	RenderDevice::GetBloomLevelSize(width, height, level, levelWidth, levelHeight);
}

RenderTargetManager::RenderTargetManager(VulkanDevice* device, int width, int height, int multisample, VkFormat sceneFormat, VulkanCommandBuffer* commands)
	: Width(width), Height(height), Multisample(multisample), SceneFormat(sceneFormat)
{
	// This can be lower than the requested count, which Multisample keeps. Colour, hit and depth
	// images all use SceneSamples, and the scene passes and pipelines must be given the same
	// number.
	SceneSamples = device->GetSupportedSampleCount(multisample);
	const VkImageUsageFlags sceneUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
	if (SceneSamples > 1)
	{
		ColorBuffer = MakeImage(device, sceneFormat, width, height, SceneSamples, sceneUsage, "colorBuffer");
		ColorBufferView = ImageViewBuilder().Image(ColorBuffer.get(), sceneFormat).DebugName("colorBufferView").Create(device);
	}
	HitBuffer = MakeImage(device, RenderPassManager::HitFormat, width, height, SceneSamples, sceneUsage, "hitBuffer");
	HitBufferView = ImageViewBuilder().Image(HitBuffer.get(), RenderPassManager::HitFormat).DebugName("hitBufferView").Create(device);
	DepthBuffer = MakeImage(device, device->DepthStencilFormat, width, height, SceneSamples, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, "depthBuffer");
	DepthBufferView = ImageViewBuilder().Image(DepthBuffer.get(), device->DepthStencilFormat, VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT).DebugName("depthBufferView").Create(device);
	for (int i = 0; i < 2; i++)
	{
		// Image 0 follows the scene format because it is either the scene's own target or the
		// destination of the resolve, and a Vulkan resolve needs equal formats on both sides.
		const VkFormat format = i == 0 ? sceneFormat : RenderPassManager::ColorFormat;
		PPImages[i] = MakeImage(device, format, width, height, 1,
			VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, "ppImage");
		PPImageViews[i] = ImageViewBuilder().Image(PPImages[i].get(), format).DebugName("ppImageView").Create(device);
	}
	// These two pointers own nothing. They refer to the multisampled buffer if there is one and to
	// the first post-process image otherwise, so users of the scene colour need not tell the cases
	// apart.
	SceneColor = ColorBuffer ? ColorBuffer.get() : PPImages[0].get();
	SceneColorView = ColorBuffer ? ColorBufferView.get() : PPImageViews[0].get();
	PPHitBuffer = MakeImage(device, RenderPassManager::HitFormat, width, height, 1, VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, "ppHitBuffer");
	// Room for one 4-byte hit index per pixel: 1920 x 1080 takes 8,294,400 bytes. The sides are
	// widened before multiplying, so the product is not limited to the range of int. The buffer is
	// host visible and mapped for reading on the CPU.
	StagingHitBuffer = BufferBuilder()
		.Size(VkDeviceSize(width) * VkDeviceSize(height) * 4)
		.Usage(VK_BUFFER_USAGE_TRANSFER_DST_BIT)
		.MemoryProperties(VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT, VK_MEMORY_PROPERTY_HOST_CACHED_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT)
		.Mapped(true)
		.DebugName("stagingHitBuffer")
		.Create(device);
	for (int level = 0; level < 4; level++)
	{
		BloomLevel& bloom = BloomLevels[level];
		GetBloomLevelSize(width, height, level, bloom.Width, bloom.Height);
		const VkImageUsageFlags usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
		bloom.VTexture = MakeImage(device, RenderPassManager::ColorFormat, bloom.Width, bloom.Height, 1, usage, "BloomVTexture");
		bloom.VTextureView = ImageViewBuilder().Image(bloom.VTexture.get(), RenderPassManager::ColorFormat).DebugName("BloomVTextureView").Create(device);
		bloom.HTexture = MakeImage(device, RenderPassManager::ColorFormat, bloom.Width, bloom.Height, 1, usage, "BloomHTexture");
		bloom.HTextureView = ImageViewBuilder().Image(bloom.HTexture.get(), RenderPassManager::ColorFormat).DebugName("BloomHTextureView").Create(device);
	}

	// The attachments start out in their attachment layouts; the other post-process images stay undefined.
	const VkAccessFlags colorAccess = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
	PipelineBarrier barrier;
	// An undefined old layout discards the contents, which is fine for new images, and there is no
	// earlier access to wait for. With one sample SceneColor is the first post-process image, so
	// that image is covered here too.
	barrier.AddImage(SceneColor, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0, colorAccess);
	barrier.AddImage(HitBuffer.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0, colorAccess);
	for (BloomLevel& bloom : BloomLevels)
	{
		barrier.AddImage(bloom.VTexture.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0, colorAccess);
		barrier.AddImage(bloom.HTexture.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0, colorAccess);
	}
	// The view and the passes use depth and stencil together, so the barrier names both aspects to
	// move the whole image.
	barrier.AddImage(DepthBuffer.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, 0,
		VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT);
	// Nothing has to finish before this barrier, while depth tests and colour output wait for it,
	// as those are the stages that first touch the attachments.
	barrier.Execute(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
		VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
}

RenderTargetManager::~RenderTargetManager()
{
	for (int level = 3; level >= 0; level--)
		BloomLevels[level] = BloomLevel();
	StagingHitBuffer.reset();
	PPHitBuffer.reset();
	for (int i = 1; i >= 0; i--)
	{
		// A view refers to its image, so it is released first; the depth, hit and colour pairs
		// below follow the same order. For a scene of one sample the colour pair is null and its
		// resets do nothing.
		PPImageViews[i].reset();
		PPImages[i].reset();
	}
	DepthBufferView.reset();
	DepthBuffer.reset();
	HitBufferView.reset();
	HitBuffer.reset();
	ColorBufferView.reset();
	ColorBuffer.reset();
}
