/*
 * Records the screen-space work at the end of a frame into the current draw command buffer: a
 * chain of bloom passes, the draw that places the scene in a swap-chain image, and a copy of the
 * scene to CPU memory. RunBloom and ReadPixels share PPImages[0]; both expect it in the
 * shader-read layout and leave it that way, which lets one follow the other. Image barriers are
 * recorded between render passes, not inside them. The bloom and present methods only record,
 * while ReadPixels also submits, because the CPU needs the result at once.
 */
#include "RenderDevice/Vulkan/VulkanRenderDevice.h"

#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <cstring>
#include <map>

// Bloom, the present pass and the read-back of the finished scene.

namespace
{
	// Works on a raw VkImage, which is what the swap chain holds, whereas the PipelineBarrier
	// helper used elsewhere here takes VulkanImage objects. The caller must name the layout the
	// image is really in, or VK_IMAGE_LAYOUT_UNDEFINED to give up its contents.
	void SwapChainBarrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags source, VkAccessFlags destination, VkPipelineStageFlags sourceStages, VkPipelineStageFlags destinationStages)
	{
		VkImageMemoryBarrier barrier = {};
		barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
		barrier.oldLayout = from;
		barrier.newLayout = to;
		barrier.srcAccessMask = source;
		barrier.dstAccessMask = destination;
		// Both families must be set to IGNORED to say that no queue ownership changes hands; the
		// zero left by the initialiser would name a real queue family.
		barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
		barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
		barrier.image = image;
		barrier.subresourceRange = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1 };
		vkCmdPipelineBarrier(commands, sourceStages, destinationStages, 0, 0, nullptr, 0, nullptr, 1, &barrier);
	}

	// Begins a post-process pass over the whole of a target and sets its viewport and scissor.
	void BeginPostProcessPass(VkCommandBuffer commands, VulkanRenderPass* pass, VulkanFramebuffer* target, int width, int height)
	{
		VkClearValue clear = {};
		clear.color = { { 0.0f, 0.0f, 0.0f, 1.0f } };
		VkRenderPassBeginInfo begin = {};
		begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
		begin.renderPass = pass->RenderPass;
		begin.framebuffer = target->Framebuffer;
		begin.renderArea.extent = { uint32_t(width), uint32_t(height) };
		// The clear value takes effect only in a render pass whose attachment is loaded with a
		// clear; a pass that loads the old contents ignores it, so one helper serves both kinds.
		begin.clearValueCount = 1;
		begin.pClearValues = &clear;
		vkCmdBeginRenderPass(commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
		VkViewport viewport = { 0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f };
		vkCmdSetViewport(commands, 0, 1, &viewport);
		VkRect2D scissor = { { 0, 0 }, { uint32_t(width), uint32_t(height) } };
		vkCmdSetScissor(commands, 0, 1, &scissor);
	}

	// Gives the part of the pipeline variant index above its two lowest bits, which the callers
	// use for other flags. Neutral settings (brightness 0, contrast 1, saturation 1) give 0.
	// Otherwise one is added to the mode so that mode 0 still differs from no correction: mode 0
	// gives 4, mode 1 gives 8 and mode 2 gives 12.
	int GetColorCorrectionBits(const PresentConstants& c, int mode)
	{
		if (c.Brightness != 0.0f || c.Contrast != 1.0f || c.Saturation != 1.0f)
			return (mode + 1) << 2;
		return 0;
	}
}

// Records one full-target pass that reads one descriptor set and writes one framebuffer. It places
// no barriers, so the caller must already have made the source readable and the target a colour
// attachment. The width and height are those of the target, not of the source.
void VulkanRenderDevice::BloomStep(VulkanPipeline* pipeline, VulkanDescriptorSet* source, VulkanFramebuffer* target, VulkanRenderPass* pass, int width, int height, const BloomPushConstants& constants)
{
	VkCommandBuffer commands = Commands->GetDrawCommands()->Buffer;
	BeginPostProcessPass(commands, pass, target, width, height);
	vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->Pipeline);
	vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, RenderPasses->BloomPipelineLayout->Layout, 0, 1, &source->Set, 0, nullptr);
	vkCmdPushConstants(commands, RenderPasses->BloomPipelineLayout->Layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(BloomPushConstants), &constants);
	// No vertex or index buffer is bound for these six vertices.
	vkCmdDraw(commands, 6, 1, 0, 0);
	vkCmdEndRenderPass(commands);
}

// Blurs the bright picture down through four levels and up again, then combines level 0 with the
// scene. That makes 22 passes: 1 extract, 9 on the way down (three levels of two blurs and a
// copy), 11 on the way up (four levels of two blurs, and three copies) and 1 combine.
void VulkanRenderDevice::RunBloom()
{
	RenderTargetManager* targets = Textures->RenderTargets.get();
	VulkanCommandBuffer* commands = Commands->GetDrawCommands();
	BloomPushConstants constants;
	std::array<float, 7> weights = GetBloomWeights(BloomAmount);
	for (size_t i = 0; i < weights.size(); i++)
		constants.SampleWeights[i] = weights[i];

	// The layouts as the steps leave them; the level textures' old contents are not needed.
	std::map<VulkanImage*, VkImageLayout> layouts;
	for (BloomLevel& level : targets->BloomLevels)
	{
		layouts[level.VTexture.get()] = VK_IMAGE_LAYOUT_UNDEFINED;
		layouts[level.HTexture.get()] = VK_IMAGE_LAYOUT_UNDEFINED;
	}
	// This entry is a precondition, not a transition: the scene image must arrive in the
	// shader-read layout, and the extract step reads it without a barrier.
	layouts[targets->PPImages[0].get()] = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;

	// Runs one pass after moving its two images into the layouts it needs, and notes the new
	// layouts for later steps. The source and target must be different images, since one image
	// cannot be in both layouts.
	auto step = [&](VulkanPipeline* pipeline, int sourceSet, VulkanImage* sourceImage, VulkanImage* targetImage, VulkanFramebuffer* target, int width, int height, bool combine) {
		PipelineBarrier barrier;
		// The reference stays valid while the second lookup below runs, because a std::map does
		// not move its elements on insertion.
		VkImageLayout& from = layouts[sourceImage];
		// A source still in the attachment layout was written by an earlier step, so the barrier
		// also makes that write visible to the shader. In the sequence below, only the extract
		// finds its source already readable.
		if (from != VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL)
			barrier.AddImage(sourceImage, from, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT);
		from = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
		VkImageLayout& to = layouts[targetImage];
		// Naming the old layout as undefined lets the driver drop the contents, which suits a pass
		// that overwrites its target. The combine pass builds on the scene already there, so it
		// must name the tracked layout or the scene could be lost.
		barrier.AddImage(targetImage, combine ? to : VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
			VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT);
		to = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
		barrier.Execute(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
		BloomStep(pipeline, DescriptorSets->BloomSets[sourceSet].get(), target, combine ? RenderPasses->PPRenderPassCombine.get() : RenderPasses->PPRenderPass.get(), width, height, constants);
	};

	BloomLevel* levels = targets->BloomLevels;
	FramebufferManager::BloomFramebuffers* framebuffers = Framebuffers->BloomLevelFramebuffers;
	// Blurs a level in two passes, from the V texture to the H texture and back, so the result
	// ends in the V texture, where copy and the combine step look for it. Sets 0 to 3 go with the
	// V textures and 4 to 7 with the H textures: level 2 uses sets 2 and 6.
	auto blur = [&](int i) {
		step(RenderPasses->BloomBlurVertical.get(), i, levels[i].VTexture.get(), levels[i].HTexture.get(), framebuffers[i].HTexture.get(), levels[i].Width, levels[i].Height, false);
		step(RenderPasses->BloomBlurHorizontal.get(), 4 + i, levels[i].HTexture.get(), levels[i].VTexture.get(), framebuffers[i].VTexture.get(), levels[i].Width, levels[i].Height, false);
	};
	// Draws the V texture of one level into that of another at the target's size, so the same step
	// serves both directions. The target's former contents are replaced, not added to.
	auto copy = [&](int from, int to) {
		step(RenderPasses->BloomCopy.get(), from, levels[from].VTexture.get(), levels[to].VTexture.get(), framebuffers[to].VTexture.get(), levels[to].Width, levels[to].Height, false);
	};

	// Set 8 goes with the scene image, after the eight sets of the level textures.
	step(RenderPasses->BloomExtract.get(), 8, targets->PPImages[0].get(), levels[0].VTexture.get(), framebuffers[0].VTexture.get(), levels[0].Width, levels[0].Height, false);
	for (int i = 0; i < 3; i++)
	{
		blur(i);
		copy(i, i + 1);
	}
	// Level 3 was filled by the last copy above but not yet blurred, so the way up starts there.
	// Level 0 has no level to copy to and keeps its final blur for the combine step.
	for (int i = 3; i >= 0; i--)
	{
		blur(i);
		if (i > 0)
			copy(i, i - 1);
	}
	step(RenderPasses->BloomCombine.get(), 0, levels[0].VTexture.get(), targets->PPImages[0].get(), Framebuffers->PPImageFramebuffers[0].get(), targets->Width, targets->Height, true);

	// The combine step leaves the scene as a colour attachment; this returns it to the layout that
	// the next reader, or the next RunBloom, expects.
	PipelineBarrier()
		.AddImage(targets->PPImages[0].get(), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT)
		.Execute(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
}

// Fits the scene, sized as the window's pixels, into the given width and height and draws it to
// the acquired swap-chain image. The image ends in the present layout, ready for
// VulkanSwapChain::Present.
void VulkanRenderDevice::DrawPresentTexture(int width, int height)
{
	int sceneWidth = Window->GetPixelWidth();
	int sceneHeight = Window->GetPixelHeight();
	VulkanSwapChain* swapChain = Commands->SwapChain.get();
	int index = Commands->PresentImageIndex;
	// Without a usable image index nothing is recorded. The framebuffers are checked as well,
	// because they are kept in a separate list from the images.
	if (index < 0 || size_t(index) >= swapChain->Images.size() || size_t(index) >= Framebuffers->SwapChainFramebuffers.size())
		return;
	PresentConstants c = GetPresentConstants();
	// The variant packs the choices into an index: bit 0 for a linear extended-range swap chain,
	// bit 1 for parabolic gamma, and the bits above for colour correction. Linear output with
	// parabolic gamma and correction mode 1 gives 1 + 2 + 8 = 11.
	int variant = 0;
	if (swapChain->Format.colorSpace == VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT)
		variant |= 1;
	if (GammaMode == RenderGamma::Parabolic)
		variant |= 2;
	variant |= GetColorCorrectionBits(c, GetColorCorrectMode());
	LetterboxRect box = GetLetterbox(width, height, sceneWidth, sceneHeight);

	VkCommandBuffer commands = Commands->GetDrawCommands()->Buffer;
	VkImage image = swapChain->Images[size_t(index)];
	// An undefined old layout is valid whatever state the image was last in, and its old picture
	// is not needed.
	SwapChainBarrier(commands, image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
		VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);

	VkClearValue clear = {};
	clear.color = { { 0.0f, 0.0f, 0.0f, 1.0f } };
	VkRenderPassBeginInfo begin = {};
	begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
	// A picture over the whole image leaves nothing of the clear to see.
	bool covered = box.X <= 0 && box.Y <= 0 && int64_t(box.X) + box.Width >= swapChain->Width && int64_t(box.Y) + box.Height >= swapChain->Height;
	// The same framebuffers and pipelines are used with both passes, so the two must stay
	// render-pass compatible; they may differ in how they load the attachment, but not in its
	// format.
	begin.renderPass = (covered ? RenderPasses->PresentRenderPassCovered : RenderPasses->PresentRenderPass)->RenderPass;
	begin.framebuffer = Framebuffers->SwapChainFramebuffers[size_t(index)]->Framebuffer;
	begin.renderArea.extent = { uint32_t(swapChain->Width), uint32_t(swapChain->Height) };
	begin.clearValueCount = 1;
	begin.pClearValues = &clear;
	vkCmdBeginRenderPass(commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
	// An empty box skips the draw only. The pass and the barrier after it still run, since an
	// image must reach the present layout before it can be presented.
	if (box.Width > 0 && box.Height > 0)
	{
		VkViewport viewport = { float(box.X), float(box.Y), float(box.Width), float(box.Height), 0.0f, 1.0f };
		vkCmdSetViewport(commands, 0, 1, &viewport);
		// Vulkan forbids a negative scissor offset but allows a viewport to begin outside the
		// image: with X at -8, the viewport starts at -8 and the scissor at 0.
		VkRect2D scissor = { { std::max(box.X, 0), std::max(box.Y, 0) }, { uint32_t(box.Width), uint32_t(box.Height) } };
		vkCmdSetScissor(commands, 0, 1, &scissor);
		RenderTargetManager* targets = Textures->RenderTargets.get();
		// A scene in another format than ColorFormat goes through a single pipeline, and the
		// variant worked out above is not used.
		bool asDrawn = targets && targets->SceneFormat != RenderPassManager::ColorFormat;
		VulkanPipeline* pipeline = asDrawn ? RenderPasses->PresentAsDrawnPipeline.get() : RenderPasses->PresentPipelines[variant].get();
		vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->Pipeline);
		vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, RenderPasses->PresentPipelineLayout->Layout, 0, 1, &DescriptorSets->PresentSet->Set, 0, nullptr);
		vkCmdPushConstants(commands, RenderPasses->PresentPipelineLayout->Layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(PresentConstants), &c);
		vkCmdDraw(commands, 6, 1, 0, 0);
	}
	vkCmdEndRenderPass(commands);
	SwapChainBarrier(commands, image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, 0,
		VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
}

// Writes width * height * 4 bytes in B, G, R, A order with no padding between rows; the caller's
// buffer must hold that much for the window's pixel size. Returns with the buffer untouched when
// there is nothing to read or the device is locked.
void VulkanRenderDevice::ReadPixels(void* pixels)
{
	RenderTargetManager* targets = Textures->RenderTargets.get();
	int width = Window->GetPixelWidth();
	int height = Window->GetPixelHeight();
	if (!pixels || !targets || width <= 0 || height <= 0 || Locked)
		return;
	// The pending batch has to be recorded first, because the counters that describe it are reset
	// at the end.
	DrawBatch();
	VulkanCommandBuffer* commands = Commands->GetDrawCommands();

	VulkanImage* source = targets->PPImages[0].get();
	if (GammaCorrectScreenshots)
	{
		PresentConstants c = GetPresentConstants();
		// Bit 0 is left clear, as this output does not go to the swap chain.
		int variant = (GammaMode == RenderGamma::Parabolic ? 2 : 0) | GetColorCorrectionBits(c, GetColorCorrectMode());
		VulkanImage* target = targets->PPImages[1].get();
		PipelineBarrier().AddImage(target, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT)
			.Execute(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
		BeginPostProcessPass(commands->Buffer, RenderPasses->PPRenderPass.get(), Framebuffers->PPImageFramebuffers[1].get(), targets->Width, targets->Height);
		vkCmdBindPipeline(commands->Buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, RenderPasses->ScreenshotPipelines[variant]->Pipeline);
		vkCmdBindDescriptorSets(commands->Buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, RenderPasses->PresentPipelineLayout->Layout, 0, 1, &DescriptorSets->PresentSet->Set, 0, nullptr);
		vkCmdPushConstants(commands->Buffer, RenderPasses->PresentPipelineLayout->Layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(PresentConstants), &c);
		vkCmdDraw(commands->Buffer, 6, 1, 0, 0);
		vkCmdEndRenderPass(commands->Buffer);
		PipelineBarrier().AddImage(target, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT)
			.Execute(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
		// Either way the source is now in the shader-read layout, which the barrier before the
		// blit names as the old one.
		source = target;
	}

	std::unique_ptr<VulkanImage> destination = ImageBuilder()
		.Format(VK_FORMAT_B8G8R8A8_UNORM)
		.Size(width, height)
		.Usage(VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT)
		.DebugName("ReadPixelsDstImage")
		.Create(Device.get());
	PipelineBarrier()
		.AddImage(source, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT)
		.AddImage(destination.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT)
		.Execute(commands, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);

	// A blit converts the source's format to 8-bit BGRA and scales if the sizes differ; a plain
	// image copy would do neither. The offsets not set here stay zero, so both rectangles start at
	// the corner.
	VkImageBlit blit = {};
	blit.srcSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1 };
	blit.srcOffsets[1] = { source->Width, source->Height, 1 };
	blit.dstSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1 };
	blit.dstOffsets[1] = { width, height, 1 };
	vkCmdBlitImage(commands->Buffer, source->Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, destination->Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_NEAREST);

	PipelineBarrier()
		.AddImage(source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT, VK_ACCESS_SHADER_READ_BIT)
		.AddImage(destination.get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT)
		.Execute(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);

	// The factors are widened before multiplying, so a large size does not overflow int. A 1920 by
	// 1080 window needs 8294400 bytes.
	VkDeviceSize bytes = VkDeviceSize(width) * VkDeviceSize(height) * 4;
	std::unique_ptr<VulkanBuffer> staging = BufferBuilder()
		.Size(bytes)
		.Usage(VK_BUFFER_USAGE_TRANSFER_DST_BIT)
		.MemoryProperties(VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, VK_MEMORY_PROPERTY_HOST_CACHED_BIT)
		.Mapped(true)
		.DebugName("ReadPixelsStaging")
		.Create(Device.get());
	// The buffer row length and image height stay zero, which means tightly packed rows, matching
	// the byte count above.
	VkBufferImageCopy region = {};
	region.imageSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1 };
	region.imageExtent = { uint32_t(width), uint32_t(height), 1 };
	vkCmdCopyImageToBuffer(commands->Buffer, destination->Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging->Buffer, 1, &region);

	// The set is updated before the submit so that the draws recorded so far run with its current
	// contents.
	DescriptorSets->UpdateBindlessSet();
	Commands->SubmitCommands();
	BatchStart = VertexCount = IndexCount = 0;
	// Until the submit the copy is only recorded, so the staging memory may be read only after it
	// and once the GPU has finished. Host-coherent memory needs no explicit invalidation.
	std::memcpy(pixels, staging->Map(), size_t(bytes));
}
