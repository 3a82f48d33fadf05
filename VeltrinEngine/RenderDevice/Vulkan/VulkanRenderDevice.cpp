/*
 * Draws a frame into an offscreen scene target with Vulkan and hands it to post-processing and
 * presentation. Lock opens the scene render pass, the Draw calls append vertices and indices to
 * shared buffers, and Unlock ends the pass, copies the results, submits and answers the hit test.
 * Triangles collect in a batch between BatchStart and IndexCount, and DrawBatch records them with
 * the pipeline, push constants, blend constants and stencil reference held at that moment, so
 * pending work has to be drawn before any of these changes. When the buffers or the bindless
 * texture array fill up mid-frame, the work so far is submitted and a continuing pass picks up the
 * same targets.
 */
#include "RenderDevice/Vulkan/VulkanRenderDevice.h"

#include "RenderDevice/PolyFlagState.h"
#include "RenderDevice/TextureMip.h"
#include "Utils/Color.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
	// Zero in gives zero out instead of infinity, so a texture with a zero size or scale yields
	// texture coordinates of 0.
	float Reciprocal(float value)
	{
		return value != 0.0f ? 1.0f / value : 0.0f;
	}

	// The texel scales of a texture (0 without one).
	vec2 TexelScale(const TextureInfo* info)
	{
		if (!info)
			return vec2(0.0f, 0.0f);
		// Turns map units into the 0 to 1 range of the texture: 128 texels at a UScale of 2 give
		// 1/256, so a distance of 64 units becomes 0.25.
		return vec2(Reciprocal(float(info->USize) * info->UScale), Reciprocal(float(info->VSize) * info->VScale));
	}

	// Blending and loading an attachment read it as well as write it, so barriers around the scene
	// pass name both accesses.
	constexpr VkAccessFlags ColorAccess = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
	constexpr VkAccessFlags DepthAccess = VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
	constexpr VkImageAspectFlags DepthStencilAspect = VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
	// Depth is tested and written in the early or the late fragment test stage and colour in the
	// output stage; a barrier between two scene passes has to cover all three.
	constexpr VkPipelineStageFlags SceneStages = VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
}

// ---- Pure rules -----------------------------------------------------------------------------------

LetterboxRect VulkanRenderDevice::GetLetterbox(int width, int height, int sceneWidth, int sceneHeight)
{
	LetterboxRect rect;
	// A scene without a size would divide by zero below, so the default rectangle is returned.
	if (sceneWidth <= 0 || sceneHeight <= 0)
		return rect;
	// The smaller of the two ratios makes the whole scene fit, and the rest becomes equal borders.
	// A 1024x768 scene in a 1920x1080 window gives min(1.40625, 1.875) = 1.40625, so the picture
	// is 1440x1080 at X 240, Y 0.
	double m = std::min(double(height) / sceneHeight, double(width) / sceneWidth);
	rect.Width = int(std::round(sceneWidth * m));
	rect.Height = int(std::round(sceneHeight * m));
	rect.X = (width - rect.Width) / 2;
	rect.Y = (height - rect.Height) / 2;
	return rect;
}

std::string VulkanRenderDevice::GetVersionText(uint32_t version)
{
	// Unpacks Vulkan's version layout: the major number from bit 22 up, ten bits of minor and
	// twelve bits of patch. 4206592 is (1 << 22) + (3 << 12) and reads "1.3.0".
	return std::to_string(version >> 22) + "." + std::to_string((version >> 12) & 0x3FF) + "." + std::to_string(version & 0xFFF);
}

std::string VulkanRenderDevice::GetDeviceTypeText(int type)
{
	// The order follows the values of VkPhysicalDeviceType, 0 to 4, so the type serves as the
	// index. A value outside that range is printed as its number.
	const char* const names[] = { "other", "integrated gpu", "discrete gpu", "virtual gpu", "cpu" };
	return type >= 0 && type < 5 ? names[type] : std::to_string(type);
}

std::vector<std::string> VulkanRenderDevice::GetDeviceLogLines(const VkPhysicalDeviceProperties& properties)
{
	return {
		std::string("Vulkan device: ") + properties.deviceName,
		"Vulkan device type: " + GetDeviceTypeText(int(properties.deviceType)),
		"Vulkan version: " + GetVersionText(properties.apiVersion) + " (api) " + GetVersionText(properties.driverVersion) + " (driver)",
	};
}

// ---- Construction ---------------------------------------------------------------------------------

VulkanRenderDevice::VulkanRenderDevice(DisplayWindow* window)
{
	Window = window;
	try
	{
		// The order is fixed by what each step consumes: the window names the extensions its
		// surface needs, the surface is made from the finished instance, and the device is chosen
		// for its ability to present to that surface.
		InstanceBuilder instanceBuilder;
		for (const std::string& extension : window->GetVulkanInstanceExtensions())
			instanceBuilder.RequireExtension(extension);
		instanceBuilder.OptionalExtension("VK_EXT_swapchain_colorspace");
		instanceBuilder.DebugLayer(UseDebugLayer);
		std::shared_ptr<VulkanInstance> instance = instanceBuilder.Create();

		VkSurfaceKHR handle = window->CreateVulkanSurface(instance->Instance);
		auto surface = std::make_shared<VulkanSurface>(instance, handle);

		Device = DeviceBuilder()
			.Surface(surface)
			.OptionalExtension("VK_EXT_descriptor_indexing")
			.OptionalExtension("VK_KHR_sampler_mirror_clamp_to_edge")
			.OptionalExtension(VK_EXT_COLOR_WRITE_ENABLE_EXTENSION_NAME)
			.SelectDevice(0)
			.Create(instance);

		// The bindless array needs every one of these: its layout uses the last two as well.
		if (!Device->DescriptorIndexing.All())
			throw std::runtime_error("Veltrin Engine requires a GPU that supports bindless textures!");

		// Runs before CreateParts. A device of CPU type means software rendering, which is passed
		// on so that the default antialiasing can take it into account.
		ApplyDefaultAntialias(Device->Properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU);
		CreateParts();
		for (const std::string& line : GetDeviceLogLines(Device->Properties))
			LogMessage(line);
	}
	catch (const std::exception& e)
	{
		// The destructor does not run for an object whose constructor throws, so whatever was
		// built up to the failure is torn down here before the error is raised again with its
		// prefix.
		ReleaseParts();
		Exception::Throw(std::string("Could not create vulkan renderer: ") + e.what());
	}
}

// Builds the managers in dependency order; they hold raw pointers to one another, so an earlier
// one has to outlive those built on it. The callbacks at the end let the command manager reach
// uploads, settings, presentation and buffers, and they capture this, so the render device must
// stay at its address.
void VulkanRenderDevice::CreateParts()
{
	VulkanDevice* device = Device.get();
	Commands = std::make_unique<CommandBufferManager>(device);
	Samplers = std::make_unique<SamplerManager>(device, LODBias);
	// Textures and uploads refer to each other. The texture manager starts with a null upload
	// pointer, which is filled in once the upload manager exists.
	Textures = std::make_unique<TextureManager>(device, Commands.get(), nullptr);
	Buffers = std::make_unique<BufferManager>(device);
	// Shaders may use only what both sides offer: a 1.3 device under a 1.1 instance is treated as
	// 1.1.
	Shaders = std::make_unique<ShaderManager>(std::min(Device->Properties.apiVersion, Device->Instance->ApiVersion));
	Uploads = std::make_unique<UploadManager>(device, Buffers.get(), Commands.get());
	Textures->Uploads = Uploads.get();
	DescriptorSets = std::make_unique<DescriptorSetManager>(device, Samplers.get(), Textures->NullTextureView.get());
	RenderPasses = std::make_unique<RenderPassManager>(device, Shaders.get(), DescriptorSets.get());
	Framebuffers = std::make_unique<FramebufferManager>(device);

	Commands->SubmitUploads = [this] { Uploads->SubmitUploads(); };
	Commands->GetVSync = [this] { return UseVSync; };
	Commands->GetHdr = [this] { return Hdr; };
	Commands->Framebuffers = Framebuffers.get();
	Commands->RenderPasses = RenderPasses.get();
	Commands->DrawPresentTexture = [this](int width, int height) { DrawPresentTexture(width, height); };
	// When the command manager moves to another frame slot, the buffer manager follows, so the
	// next frame's vertices are written to that slot.
	Commands->FrameSlotChanged = [this](int slot) { Buffers->SelectFrame(slot); };
}

// Tears down in an order that keeps raw pointers valid: users go before what they use, the command
// manager after the other parts, and the device last. It also copes with a half-built renderer,
// since the parts may still be null when the constructor fails.
void VulkanRenderDevice::ReleaseParts()
{
	if (Commands)
	{
		try
		{
			// A present may still be outstanding, and it needs the framebuffers and passes that
			// are destroyed below.
			Commands->FinishPresent();
		}
		catch (const std::exception&)
		{
			// A lost device: nothing is left to present.
		}
	}
	// Vulkan forbids destroying objects that pending commands still use, so the GPU has to go idle
	// before the first reset.
	if (Device && Device->Device)
		vkDeviceWaitIdle(Device->Device);
	Framebuffers.reset();
	RenderPasses.reset();
	DescriptorSets.reset();
	Uploads.reset();
	// The upload manager is gone by now, and the texture manager must not keep a pointer to it
	// while it is destroyed itself.
	if (Textures)
		Textures->Uploads = nullptr;
	Shaders.reset();
	Buffers.reset();
	Textures.reset();
	Samplers.reset();
	Commands.reset();
	Device.reset();
}

VulkanRenderDevice::~VulkanRenderDevice()
{
	ReleaseParts();
	HitStack.clear();
	HitRecords.clear();
	HitBytes.clear();
}

// ---- Frames ---------------------------------------------------------------------------------------

int VulkanRenderDevice::GetRequestedSamples() const
{
	return AntialiasSamples(Antialias);
}

// Starts a frame: stores the hit-test and flash parameters, rebuilds the size-dependent objects
// when the window or settings changed, and opens the scene pass with all three attachments
// cleared. A second call before Unlock does nothing. After a skipped frame Locked is still true,
// so Unlock is needed there too.
void VulkanRenderDevice::Lock(vec4 flashScale, vec4 flashFog, vec4 screenClear, uint8_t* hitData, int32_t* hitSize)
{
	if (Locked)
		return;
	// Both pointers are needed to answer a hit test. If either is missing both become null, so
	// later code can test one of them alone.
	HitData = hitData && hitSize ? hitData : nullptr;
	HitSize = HitData ? hitSize : nullptr;
	// Index 0 means that no hit data applies; records count from 1 in the shader's numbering.
	// ForcedHit uses -1 for none because it indexes HitRecords directly.
	PushConstants.uHitIndex = 0;
	ForcedHit = -1;
	FlashScale = flashScale;
	FlashFog = flashFog;
	Locked = true;

	int width = Window->GetPixelWidth();
	int height = Window->GetPixelHeight();
	// A minimised window has no picture: the frame is skipped as a whole.
	FrameSkipped = width <= 0 || height <= 0;
	if (FrameSkipped)
		return;

	int samples = GetRequestedSamples();
	// Before the first swap chain exists the frame counts as not HDR. If the swap chain later
	// comes out as HDR, the scene format can change, and the comparison below then rebuilds the
	// targets.
	bool hdr = Commands->SwapChain && Commands->SwapChain->Format.colorSpace == VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT;
	VkFormat sceneFormat = SceneNeedsWideColor(hdr) ? RenderPassManager::ColorFormat : RenderPassManager::EightBitColorFormat;
	RenderTargetManager* targets = Textures->RenderTargets.get();
	// The sample count compared here is the requested one, while the passes and pipelines below
	// are built with targets->SceneSamples, the count the targets really have.
	if (!targets || targets->Width != width || targets->Height != height || targets->Multisample != samples || targets->SceneFormat != sceneFormat)
	{
		// A size that has failed before is not tried again, which spares a wait and a failing
		// allocation on each frame at that size.
		FrameSkipped = SceneSizeFailed(width, height);
		if (FrameSkipped)
			return;
		// The frames in flight still draw into the old targets.
		Commands->WaitForFrames();
		// Framebuffers refer to the views of the target images, so they go first.
		Framebuffers->DestroySceneFramebuffers();
		Textures->RenderTargets.reset();
		try
		{
			// Each step uses the one before: the targets settle the sample count, the passes and
			// pipelines are made for it, the framebuffers join passes and images, and the
			// descriptors point at the new images.
			Textures->RenderTargets = std::make_unique<RenderTargetManager>(Device.get(), width, height, samples, sceneFormat, Commands->GetDrawCommands());
			targets = Textures->RenderTargets.get();
			RenderPasses->CreateSceneRenderPasses(targets->SceneSamples, sceneFormat);
			RenderPasses->CreateScenePipelines(width, height, targets->SceneSamples);
			Framebuffers->CreateSceneFramebuffers(RenderPasses.get(), targets);
			UpdateFrameDescriptors(DescriptorSets.get(), targets, Textures->DitherTextureView.get());
		}
		catch (const std::exception& error)
		{
			// A size the device cannot make (its memory, say) draws nothing until the window takes another.
			Framebuffers->DestroySceneFramebuffers();
			// Leaving no targets behind makes the test above true again on the next Lock, so a new
			// size gets a fresh attempt.
			Textures->RenderTargets.reset();
			ReportSceneSizeFailure(width, height, error);
			FrameSkipped = true;
			return;
		}
	}

	VulkanCommandBuffer* commands = Commands->GetDrawCommands();
	// The old contents are not needed, because the pass clears each attachment. Starting from the
	// undefined layout lets the driver drop them and works for newly made images as well.
	PipelineBarrier()
		.AddImage(targets->SceneColor, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0, ColorAccess)
		.AddImage(targets->HitBuffer.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0, ColorAccess)
		.AddImage(targets->DepthBuffer.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, 0, DepthAccess, DepthStencilAspect)
		.Execute(commands, VK_PIPELINE_STAGE_TRANSFER_BIT | SceneStages, SceneStages); // after the frame in flight's copies

	// Clear values are matched to attachments by position: colour, hit index, depth-stencil. A hit
	// index of 0 stands for no hit, and depth 1 is the far end.
	VkClearValue clears[3] = {};
	clears[0].color = { { screenClear.x, screenClear.y, screenClear.z, screenClear.w } };
	clears[1].color.uint32[0] = 0;
	clears[2].depthStencil = { 1.0f, 0 };
	VkRenderPassBeginInfo begin = {};
	begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
	// The variant without hits serves ordinary frames. Both are used with the same framebuffer, so
	// their attachments have to stay compatible.
	begin.renderPass = (HitTestFrame() ? RenderPasses->SceneRenderPass : RenderPasses->SceneRenderPassNoHits)->RenderPass;
	begin.framebuffer = Framebuffers->SceneFramebuffer->Framebuffer;
	begin.renderArea.extent = { uint32_t(targets->Width), uint32_t(targets->Height) };
	begin.clearValueCount = 3;
	begin.pClearValues = clears;
	vkCmdBeginRenderPass(commands->Buffer, &begin, VK_SUBPASS_CONTENTS_INLINE);

	VkDeviceSize offset = 0;
	vkCmdBindVertexBuffers(commands->Buffer, 0, 1, &Buffers->SceneVertexBuffer->Buffer, &offset);
	vkCmdBindIndexBuffer(commands->Buffer, Buffers->SceneIndexBuffer->Buffer, 0, VK_INDEX_TYPE_UINT32);
	SetHitWrites(commands);
}

// Switches writes to the second colour attachment, the hit indices, on or off for the frame. This
// is command buffer state, so it is set again after each pass begins; without the extension the
// command may not be called at all.
void VulkanRenderDevice::SetHitWrites(VulkanCommandBuffer* commands)
{
	if (!Device->ColorWriteEnable)
		return;
	const VkBool32 writes[2] = { VK_TRUE, HitTestFrame() ? VK_TRUE : VK_FALSE };
	vkCmdSetColorWriteEnableEXT(commands->Buffer, 2, writes);
}

// The largest width or height that image, framebuffer and viewport limits all permit. The limits
// are unsigned, and capping them at INT32_MAX keeps the result from turning negative.
int32_t VulkanRenderDevice::GetMaxSceneSize() const
{
	const VkPhysicalDeviceLimits& limits = Device->Properties.limits;
	return int32_t(std::min({ limits.maxImageDimension2D, limits.maxFramebufferWidth, limits.maxFramebufferHeight, limits.maxViewportDimensions[0],
		limits.maxViewportDimensions[1], uint32_t(INT32_MAX) }));
}

// Ends the frame: draws the last batch, closes the pass, prepares the post-process input, submits,
// and for a hit test copies the winning record to the caller. Without a matching Lock it does
// nothing. The caller's size is the capacity of its buffer going in and the number of bytes
// written coming out.
void VulkanRenderDevice::Unlock(bool blit)
{
	if (!Locked)
		return;
	if (FrameSkipped)
	{
		// Nothing was drawn and nothing is shown; a hit-test frame answers no hit.
		if (HitSize)
			*HitSize = 0;
		// The counters restart with each frame, and clearing the pipeline keeps DrawBatch from
		// recording anything before the next frame picks one.
		BatchStart = VertexCount = IndexCount = 0;
		CurrentPipeline = nullptr;
	}
	else
	{
		DrawBatch();
		vkCmdEndRenderPass(Commands->GetDrawCommands()->Buffer);
		// Resolves and image copies are not allowed inside a render pass, so this has to follow
		// its end.
		CopySceneForPostProcess();
		if (Bloom)
			RunBloom();
		// Textures met during the frame have received array indices, and their descriptors have to
		// be written before the submit. The set was already bound by DrawBatch, which is why the
		// update-after-bind feature checked at construction is essential.
		DescriptorSets->UpdateBindlessSet();
		// A hit-test frame is read back at once; any other is drawn while the next one is recorded, where the
		// device lets the texture set take new textures while a frame drawing with it is pending.
		Commands->SubmitCommands(blit, Window->GetPixelWidth(), Window->GetPixelHeight(), !HitTestFrame() && Device->DescriptorIndexing.UpdateUnusedWhilePending);
		BatchStart = VertexCount = IndexCount = 0;
		CurrentPipeline = nullptr;

		// A changed LOD bias needs new samplers, but the array's descriptors use the old ones. So
		// the frames in flight finish first, then the array and the indices remembered by the
		// textures are dropped together, and only then are the samplers replaced.
		if (Samplers->SamplersLODBias != LODBias)
		{
			Commands->WaitForFrames();
			DescriptorSets->ResetBindlessTextures();
			Textures->ResetDescriptorIndices();
			Samplers->CreateSceneSamplers(LODBias);
		}

		if (HitData)
		{
			RenderTargetManager* targets = Textures->RenderTargets.get();
			// The highest index in the rectangle wins, which is the record made last. Values of 0,
			// 3 and 1 give m = 3 and thus HitRecords[2].
			uint32_t m = 0;
			VkDeviceSize count = VkDeviceSize(HitReadWidth) * VkDeviceSize(HitReadHeight);
			// Each value takes four bytes, so a 5x5 rectangle needs 100. An empty rectangle leaves
			// m at 0, which becomes index -1 and answers no hit unless one was forced.
			if (count > 0 && count * 4 <= targets->StagingHitBuffer->Size && targets->StagingHitBuffer->Allocation.Mapped)
			{
				const uint32_t* values = static_cast<const uint32_t*>(targets->StagingHitBuffer->Allocation.Mapped);
				for (VkDeviceSize i = 0; i < count; i++)
					m = std::max(m, values[i]);
			}
			// A forced hit competes with the drawn ones, and the later record wins. The arithmetic
			// is 64-bit so that a large unsigned value cannot wrap to a negative index.
			int64_t index = std::max(int64_t(m) - 1, int64_t(ForcedHit));
			int32_t copied = 0;
			if (index >= 0 && index < int64_t(HitRecords.size()))
			{
				const HitRecord& record = HitRecords[size_t(index)];
				// A record longer than the caller's buffer is cut off: 12 bytes into a buffer of 8
				// copies the first 8 and reports 8.
				copied = std::min(record.Size, *HitSize);
				if (copied > 0)
					std::memcpy(HitData, HitBytes.data() + record.Offset, size_t(copied));
			}
			*HitSize = std::max(copied, 0);
		}
	}

	// Cleared only now, since the answer above is read from these lists.
	HitStack.clear();
	HitRecords.clear();
	HitBytes.clear();
	Locked = false;
	FrameSkipped = false;
	HitData = nullptr;
	HitSize = nullptr;
}

// Records the indices gathered since the last draw, together with the current state, and moves
// BatchStart up to IndexCount. With BatchStart 6 and IndexCount 18 it draws 12 indices starting at
// 6. With nothing pending or no pipeline it returns, so callers may use it freely before a state
// change.
void VulkanRenderDevice::DrawBatch()
{
	if (IndexCount == BatchStart || !CurrentPipeline)
		return;
	VkCommandBuffer commands = Commands->GetDrawCommands()->Buffer;
	// Each pipeline carries its own depth range, but the range is part of the viewport, so the
	// viewport is set again only when the two differ.
	if (CurrentPipeline->MinDepth != Viewport.minDepth || CurrentPipeline->MaxDepth != Viewport.maxDepth)
	{
		Viewport.minDepth = CurrentPipeline->MinDepth;
		Viewport.maxDepth = CurrentPipeline->MaxDepth;
		ApplyViewport(commands);
	}
	vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, CurrentPipeline->Pipeline->Pipeline);
	vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, RenderPasses->ScenePipelineLayout->Layout, 0, 1, &DescriptorSets->TextureSet->Set, 0, nullptr);
	vkCmdPushConstants(commands, RenderPasses->ScenePipelineLayout->Layout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(ScenePushConstants), &PushConstants);
	const float blend[4] = { BlendConstants.x, BlendConstants.y, BlendConstants.z, BlendConstants.w };
	vkCmdSetBlendConstants(commands, blend);
	vkCmdSetStencilReference(commands, VK_STENCIL_FACE_FRONT_AND_BACK, StencilReference);
	// The vertex offset is 0 because the stored indices already count from the start of the vertex
	// buffer.
	vkCmdDrawIndexed(commands, uint32_t(IndexCount - BatchStart), 1, uint32_t(BatchStart), 0, 0);
	BatchStart = IndexCount;
	DrawCount++;
}

// Submits the work so far and reopens the pass so that drawing can go on with empty buffers.
// Buffer positions taken before this call are stale, because the counters return to 0. The chosen
// pipeline stays current, so a caller that has already picked one need not do so again.
void VulkanRenderDevice::RestartScenePass()
{
	DrawBatch();
	vkCmdEndRenderPass(Commands->GetDrawCommands()->Buffer);
	DescriptorSets->UpdateBindlessSet();
	Commands->SubmitCommands();
	BatchStart = VertexCount = IndexCount = 0;
	ContinueScenePass();
}

void VulkanRenderDevice::ApplyViewport(VkCommandBuffer commands)
{
	// A frame may draw or clear the depth before its first scene frame has given the viewport a size.
	if (Viewport.width > 0.0f && Viewport.height > 0.0f)
		vkCmdSetViewport(commands, 0, 1, &Viewport);
}

// Begins a pass that carries on from the previous one, keeping the colours and hits, and the depth
// too unless clearDepth is set. It serves both a new command buffer and a break within the same
// one, so it binds the buffers, viewport and hit writes again.
void VulkanRenderDevice::ContinueScenePass(bool clearDepth)
{
	RenderTargetManager* targets = Textures->RenderTargets.get();
	VulkanCommandBuffer* commands = Commands->GetDrawCommands();
	// The layouts stay the same. The barrier makes the writes of the previous pass visible to this
	// one, which loads and blends over them.
	PipelineBarrier()
		.AddImage(targets->SceneColor, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, ColorAccess, ColorAccess)
		.AddImage(targets->HitBuffer.get(), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, ColorAccess, ColorAccess)
		.AddImage(targets->DepthBuffer.get(), VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, DepthAccess, DepthAccess, DepthStencilAspect)
		.Execute(commands, SceneStages, SceneStages);

	// Only the depth-stencil attachment (the third) is cleared on load, to the far value.
	VkClearValue clears[3] = {};
	clears[2].depthStencil = { 1.0f, 0 };
	VkRenderPassBeginInfo begin = {};
	begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
	begin.renderPass = (clearDepth ? RenderPasses->SceneRenderPassClearDepth : RenderPasses->SceneRenderPassContinue)->RenderPass;
	begin.framebuffer = Framebuffers->SceneFramebuffer->Framebuffer;
	begin.renderArea.extent = { uint32_t(targets->Width), uint32_t(targets->Height) };
	// Clear values are looked up by attachment number, so the count has to reach 3 even though the
	// first two entries are ignored.
	begin.clearValueCount = clearDepth ? 3 : 0;
	begin.pClearValues = clearDepth ? clears : nullptr;
	vkCmdBeginRenderPass(commands->Buffer, &begin, VK_SUBPASS_CONTENTS_INLINE);
	VkDeviceSize offset = 0;
	vkCmdBindVertexBuffers(commands->Buffer, 0, 1, &Buffers->SceneVertexBuffer->Buffer, &offset);
	vkCmdBindIndexBuffer(commands->Buffer, Buffers->SceneIndexBuffer->Buffer, 0, VK_INDEX_TYPE_UINT32);
	ApplyViewport(commands->Buffer);
	SetHitWrites(commands);
}

// Leaves the finished scene in PPImages[0], readable by shaders, and for a hit test moves the hit
// indices on through PPHitBuffer into a buffer the CPU can read. It also sets HitReadWidth and
// HitReadHeight, which Unlock uses to know how many values to scan.
void VulkanRenderDevice::CopySceneForPostProcess()
{
	RenderTargetManager* targets = Textures->RenderTargets.get();
	VulkanCommandBuffer* commands = Commands->GetDrawCommands();
	bool hits = HitTestFrame();

	// A scene of one sample already lies in the first post-process image.
	bool resolve = targets->SceneSamples > 1;
	if (resolve || hits)
	{
		// The sources keep what the pass wrote, so their real layout is given. The destinations
		// are overwritten in full and may start as undefined.
		PipelineBarrier before;
		if (resolve)
		{
			before.AddImage(targets->ColorBuffer.get(), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT);
			before.AddImage(targets->PPImages[0].get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT);
		}
		if (hits)
		{
			before.AddImage(targets->HitBuffer.get(), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT);
			before.AddImage(targets->PPHitBuffer.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT);
		}
		before.Execute(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
	}

	const VkImageSubresourceLayers layers = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1 };
	const VkExtent3D extent = { uint32_t(targets->Width), uint32_t(targets->Height), 1 };
	if (resolve)
	{
		VkImageResolve region = {};
		region.srcSubresource = layers;
		region.dstSubresource = layers;
		region.extent = extent;
		vkCmdResolveImage(commands->Buffer, targets->ColorBuffer->Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, targets->PPImages[0]->Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
		// A resolve of an integer format takes one sample instead of averaging, so the result
		// remains a real record index.
		if (hits)
			vkCmdResolveImage(commands->Buffer, targets->HitBuffer->Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, targets->PPHitBuffer->Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
	}
	else if (hits)
	{
		// A resolve demands a multisampled source, so hits of a one-sample scene are copied as
		// they are.
		VkImageCopy copy = {};
		copy.srcSubresource = layers;
		copy.dstSubresource = layers;
		copy.extent = extent;
		vkCmdCopyImage(commands->Buffer, targets->HitBuffer->Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, targets->PPHitBuffer->Image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
	}

	// The first post-process image arrives here in one of two layouts: as a transfer target after
	// a resolve, or still as a colour attachment when the scene was drawn straight into it.
	PipelineBarrier after;
	if (resolve)
		after.AddImage(targets->PPImages[0].get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT);
	else
		after.AddImage(targets->PPImages[0].get(), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_TRANSFER_READ_BIT);
	if (hits)
		after.AddImage(targets->PPHitBuffer.get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT);
	after.Execute(commands, VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT);

	if (hits)
	{
		// The hit rectangle, clamped to the scene: an empty one reads nothing and answers no hit.
		int x0 = std::clamp(HitX, 0, targets->Width), y0 = std::clamp(HitY, 0, targets->Height);
		// The sum is made in 64 bits because the corner plus a large extent could overflow an int.
		// With HitX -2, HitXL 5 and a scene 640 wide, x0 is 0, x1 is 3 and three columns are read.
		int x1 = std::clamp(int(std::min<int64_t>(int64_t(HitX) + HitXL, INT32_MAX)), 0, targets->Width);
		int y1 = std::clamp(int(std::min<int64_t>(int64_t(HitY) + HitYL, INT32_MAX)), 0, targets->Height);
		HitReadWidth = std::max(x1 - x0, 0);
		HitReadHeight = std::max(y1 - y0, 0);
		if (HitReadWidth > 0 && HitReadHeight > 0)
		{
			// The row length stays 0, which means tightly packed rows. Unlock relies on this when
			// it scans width times height values in one run.
			VkBufferImageCopy region = {};
			region.imageSubresource = layers;
			region.imageOffset = { x0, y0, 0 };
			region.imageExtent = { uint32_t(HitReadWidth), uint32_t(HitReadHeight), 1 };
			vkCmdCopyImageToBuffer(commands->Buffer, targets->PPHitBuffer->Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, targets->StagingHitBuffer->Buffer, 1, &region);
			// Waiting for the submission alone does not make the copy visible to the CPU; this
			// barrier does, for the mapped read in Unlock.
			VkBufferMemoryBarrier barrier = {};
			barrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
			barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
			barrier.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
			barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
			barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
			barrier.buffer = targets->StagingHitBuffer->Buffer;
			barrier.size = VK_WHOLE_SIZE;
			vkCmdPipelineBarrier(commands->Buffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1, &barrier, 0, nullptr);
		}
	}
}

// Takes over a camera: the pixel-to-view factors, the viewport and the matrices. The pending batch
// is drawn first because it belongs to the old camera. The pointer is kept and read by later draw
// calls, so the frame has to stay alive while it is current.
void VulkanRenderDevice::SetSceneFrame(SceneFrame* frame)
{
	DrawBatch();
	CurrentFrame = frame;
	// A frame of no size (a minimised window) keeps the last camera.
	if (!frame || frame->FX <= 0.0f || frame->FY <= 0.0f)
		return;
	FovPerspective perspective = PerspectiveFromFov(frame->FovAngle, frame->FX, frame->FY, ZeroPositiveW);
	Aspect = perspective.Aspect;
	TanHalfFov = perspective.TanHalfFov;
	// View units per pixel at a depth of 1. With a TanHalfFov of 1 and FX 1000 this is 0.002,
	// which ScreenToView multiplies by the pixel distance and the depth.
	RFX2 = 2.0f * TanHalfFov / frame->FX;
	RFY2 = 2.0f * TanHalfFov * Aspect / frame->FY;

	Viewport.x = float(frame->X);
	Viewport.y = float(frame->Y);
	Viewport.width = float(frame->XL);
	Viewport.height = float(frame->YL);
	// The depth range a scene frame starts with. DrawBatch replaces it when the pipeline in use
	// has another.
	Viewport.minDepth = 0.1f;
	Viewport.maxDepth = 1.0f;
	if (Drawing())
		ApplyViewport(Commands->GetDrawCommands()->Buffer);

	const mat4& projection = perspective.Projection;
	// Applied from right to left: object to world, then world to view, then the projection.
	mat4 objectToView = frame->WorldToView * frame->ObjectToWorld;
	PushConstants.objectToProjection = projection * objectToView;
	PushConstants.objectToView = objectToView;
	PushConstants.nearClip = frame->NearClip;
}

// Empties the texture cache. During a frame, draws already recorded still need those textures, so
// they are submitted first and the pass continues afterwards with an empty array; between frames
// it is enough to wait for the frames in flight.
void VulkanRenderDevice::Flush(bool allowPrecache)
{
	if (Drawing())
	{
		DrawBatch();
		vkCmdEndRenderPass(Commands->GetDrawCommands()->Buffer);
		DescriptorSets->UpdateBindlessSet();
		Commands->SubmitCommands();
		BatchStart = VertexCount = IndexCount = 0;
		DescriptorSets->ResetBindlessTextures();
		// The array indices are dropped before the textures, and the pending uploads after them,
		// so that none is left for a texture that no longer exists.
		Textures->ClearTextures();
		Uploads->ClearPendingList();
		ContinueScenePass();
	}
	else
	{
		Commands->WaitForFrames();
		DescriptorSets->ResetBindlessTextures();
		Textures->ClearTextures();
		Uploads->ClearPendingList();
	}
	if (allowPrecache && PrecacheAllowed)
		PrecacheRequested = true;
}

// ---- Drawing --------------------------------------------------------------------------------------

void VulkanRenderDevice::UsePipeline(PipelineSlot* pipeline)
{
	// Triangles already collected belong to the previous pipeline and have to be drawn before the
	// switch. Choosing the same one again costs nothing and lets the batch grow.
	if (pipeline != CurrentPipeline)
	{
		DrawBatch();
		CurrentPipeline = pipeline;
	}
}

// Makes room for one primitive. It returns false if the primitive would not fit even into empty
// buffers, and otherwise restarts the pass when the remaining space is too small. A restart resets
// the counters, so callers take their vertex pointer only after this call.
bool VulkanRenderDevice::ReserveSpace(uint64_t vertices, uint64_t indices)
{
	if (vertices > MaxVertices || indices > MaxIndices)
		return false;
	if (VertexCount + vertices > MaxVertices || IndexCount + indices > MaxIndices)
		RestartScenePass();
	return true;
}

// Adds the indices of a convex polygon as a fan around its first vertex and advances both
// counters. Five vertices give (v, v+1, v+2), (v, v+2, v+3) and (v, v+3, v+4), which is 3 * 5 - 6
// = 9 indices. The space has to be reserved beforehand.
void VulkanRenderDevice::WriteFan(uint64_t firstVertex, int32_t count)
{
	uint32_t* indices = Buffers->SceneIndexes + IndexCount;
	uint32_t v = uint32_t(firstVertex);
	for (int32_t i = 2; i < count; i++)
	{
		*(indices++) = v;
		*(indices++) = v + uint32_t(i) - 1;
		*(indices++) = v + uint32_t(i);
	}
	VertexCount += uint64_t(count);
	IndexCount += 3 * uint64_t(count) - 6;
}

// Two triangles sharing the diagonal from the first to the third corner, so the corners have to be
// given in order around the quad.
void VulkanRenderDevice::WriteQuad(uint64_t firstVertex)
{
	uint32_t* indices = Buffers->SceneIndexes + IndexCount;
	uint32_t v = uint32_t(firstVertex);
	const uint32_t quad[6] = { v, v + 1, v + 2, v, v + 2, v + 3 };
	std::memcpy(indices, quad, sizeof(quad));
	VertexCount += 4;
	IndexCount += 6;
}

// Empties the texture array when it has grown past the threshold. Callers do this before they ask
// for indices, since a reset invalidates those already handed out. The submit comes first because
// the pending draws use the old indices.
void VulkanRenderDevice::CheckBindlessSpace()
{
	if (DescriptorSets->GetNextTextureIndex() > BindlessResetThreshold)
	{
		RestartScenePass();
		DescriptorSets->ResetBindlessTextures();
		// The textures remember their place in the array, so this has to go with the reset or they
		// would point at entries since given to others.
		Textures->ResetDescriptorIndices();
	}
}

int VulkanRenderDevice::GetTextureIndex(TextureInfo* info, uint32_t flags, bool masked, bool clamp)
{
	CachedTexture* texture = Textures->GetTexture(info, masked);
	return DescriptorSets->GetTextureArrayIndex(flags, texture, clamp);
}

vec3 VulkanRenderDevice::ScreenToView(float x, float y, float z) const
{
	float fx2 = CurrentFrame ? CurrentFrame->FX2 : 0.0f;
	float fy2 = CurrentFrame ? CurrentFrame->FY2 : 0.0f;
	// Undoes the perspective: the pixel's distance from the centre grows with depth. With RFX2
	// 0.002, a pixel 250 to the right of FX2 at z 10 lies at x = 5.
	return vec3((x - fx2) * z * RFX2, (y - fy2) * z * RFY2, z);
}

// Draws one facet of a world surface with up to four textures in a single pass. Texture
// coordinates come from projecting each point onto the facet's two map axes and then applying each
// texture's own pan and scale.
void VulkanRenderDevice::DrawSurface(SurfaceInfo* surface, SurfaceFacet* facet)
{
	if (!Drawing())
		return;
	const PolyFlagState drawn = GetPolyFlagState(surface->PolyFlags, false);
	const uint32_t flags = drawn.Flags;

	TextureInfo* base = surface->Texture;
	TextureInfo* lightMap = surface->LightMap;
	TextureInfo* macro = surface->MacroTexture;
	TextureInfo* detail = surface->DetailTexture;
	TextureInfo* fogMap = surface->FogMap;
	// DrawComplexSurface leaves a fog map or a detail texture, not both.
	TextureInfo* detailOrFog = fogMap ? fogMap : detail;

	uint32_t vertexFlags = 0;
	if (lightMap)
		vertexFlags |= SceneVertexFlag::LightMap;
	if (macro)
		vertexFlags |= SceneVertexFlag::MacroTexture;
	if (detail)
		vertexFlags |= SceneVertexFlag::DetailTexture;
	if (fogMap)
		vertexFlags |= SceneVertexFlag::FogMap;
	if (LightMode == RenderLight::OneX)
		vertexFlags |= SceneVertexFlag::SingleLightMap;

	// The pipeline is chosen and the array checked before any texture index is fetched, because
	// the check may empty the array.
	UsePipeline(RenderPasses->GetPipeline(flags, false));
	CheckBindlessSpace();

	CachedTexture* baseTexture = Textures->GetTexture(base, drawn.MaskedTexture);
	CachedTexture* lightTexture = Textures->GetTexture(lightMap, false);
	CachedTexture* macroTexture = Textures->GetTexture(macro, false);
	CachedTexture* detailTexture = Textures->GetTexture(detailOrFog, false);
	int baseIndex = DescriptorSets->GetTextureArrayIndex(flags, baseTexture, false);
	int macroIndex = DescriptorSets->GetTextureArrayIndex(0, macroTexture, false);
	int detailIndex = DescriptorSets->GetTextureArrayIndex(0, detailTexture, false);
	int lightIndex = DescriptorSets->GetTextureArrayIndex(0, lightTexture, false);

	const Coords& map = facet->MapCoords;
	// The map origin measured along the axes. Subtracting it makes the coordinates relative to
	// that origin.
	float bu = dot(map.Origin, map.XAxis);
	float bv = dot(map.Origin, map.YAxis);
	auto panned = [&](const TextureInfo* info) { return info ? vec2(bu + info->UPan, bv + info->VPan) : vec2(0.0f, 0.0f); };
	// Moves the sampling point half a texel inward. For a light map 16 texels wide with a UScale
	// of 16, the map origin lands at 8 / 256 = 0.03125, the centre of the first texel.
	auto halfTexel = [&](const TextureInfo* info) {
		return info ? vec2(bu + info->UPan - 0.5f * info->UScale, bv + info->VPan - 0.5f * info->VScale) : vec2(0.0f, 0.0f);
	};
	const vec2 baseOffset = panned(base), baseScale = TexelScale(base);
	const vec2 lightOffset = halfTexel(lightMap), lightScale = TexelScale(lightMap);
	const vec2 macroOffset = panned(macro), macroScale = TexelScale(macro);
	// A fog map is placed like a light map, whereas a detail texture follows the pan of the base
	// texture and differs from it only in scale.
	const vec2 detailOffset = fogMap ? halfTexel(fogMap) : baseOffset;
	const vec2 detailScale = TexelScale(detailOrFog);

	int32_t n = facet->NumPoints;
	// With fewer than two points 3 * n - 6 wraps to a huge unsigned number, which ReserveSpace
	// refuses, so such a facet is dropped here.
	if (!ReserveSpace(uint64_t(n), 3 * uint64_t(n) - 6))
		return;
	SceneVertex* vertex = Vertices() + VertexCount;
	for (int32_t i = 0; i < n; i++, vertex++)
	{
		const vec3& p = facet->Points[i];
		float u = dot(p, map.XAxis);
		float v = dot(p, map.YAxis);
		vertex->Flags = vertexFlags;
		vertex->Position = p;
		vertex->TexCoord = vec2((u - baseOffset.x) * baseScale.x, (v - baseOffset.y) * baseScale.y);
		vertex->TexCoord2 = vec2((u - lightOffset.x) * lightScale.x, (v - lightOffset.y) * lightScale.y);
		vertex->TexCoord3 = vec2((u - macroOffset.x) * macroScale.x, (v - macroOffset.y) * macroScale.y);
		vertex->TexCoord4 = vec2((u - detailOffset.x) * detailScale.x, (v - detailOffset.y) * detailScale.y);
		vertex->Color = vec4(1.0f, 1.0f, 1.0f, 1.0f);
		// The texture slots are not in the order of the coordinates: TexCoord2 belongs to the
		// light map in slot 3, TexCoord3 to the macro texture in slot 1 and TexCoord4 to detail or
		// fog in slot 2.
		vertex->TextureBinds[0] = baseIndex;
		vertex->TextureBinds[1] = macroIndex;
		vertex->TextureBinds[2] = detailIndex;
		vertex->TextureBinds[3] = lightIndex;
	}
	WriteFan(VertexCount, n);
}

// Draws a polygon with light and fog given per vertex, as a fan. Fewer than three points are
// rejected at the start, so the index count below cannot wrap.
void VulkanRenderDevice::DrawGouraudPolygon(TextureInfo* info, GouraudVertex* points, int32_t numPoints, uint32_t polyFlags)
{
	if (!Drawing() || !points || numPoints < 3)
		return;
	const PolyFlagState drawn = GetPolyFlagState(polyFlags, false);
	const uint32_t flags = drawn.Flags;
	uint32_t vertexFlags = 0;
	if (drawn.VertexFog)
		vertexFlags |= SceneVertexFlag::VertexFog;
	if (drawn.Lit && LightMode == RenderLight::BrighterActors)
		vertexFlags |= SceneVertexFlag::BrightActor;

	UsePipeline(RenderPasses->GetPipeline(flags, false));
	CheckBindlessSpace();
	// Without a texture the polygon is drawn with the null texture.
	int index = GetTextureIndex(info, flags, drawn.MaskedTexture, false);
	const vec2 scale = TexelScale(info);

	if (!ReserveSpace(uint64_t(numPoints), 3 * uint64_t(numPoints) - 6))
		return;
	bool white = drawn.WhiteVertices;
	SceneVertex* vertex = Vertices() + VertexCount;
	for (int32_t i = 0; i < numPoints; i++, vertex++)
	{
		const GouraudVertex& p = points[i];
		vertex->Flags = vertexFlags;
		vertex->Position = p.Point;
		vertex->TexCoord = vec2(p.U * scale.x, p.V * scale.y);
		// This path needs only one set of texture coordinates, so the four fog components travel
		// in the second and third.
		vertex->TexCoord2 = vec2(p.Fog.x, p.Fog.y);
		vertex->TexCoord3 = vec2(p.Fog.z, p.Fog.w);
		vertex->TexCoord4 = vec2(0.0f, 0.0f);
		vertex->Color = white ? vec4(1.0f, 1.0f, 1.0f, 1.0f) : vec4(p.Light.x, p.Light.y, p.Light.z, 1.0f);
		vertex->TextureBinds[0] = index;
		vertex->TextureBinds[1] = vertex->TextureBinds[2] = vertex->TextureBinds[3] = 0;
	}
	WriteFan(VertexCount, numPoints);
}

void VulkanRenderDevice::DrawStencilPolygon(int32_t mode, vec3* points, int32_t numPoints)
{
	if (!Drawing() || !points || numPoints < 3 || mode < 0 || mode > 2)
		return;
	// The mode is the index into the stencil pipelines, which is why anything outside 0 to 2 is
	// turned away above.
	UsePipeline(&RenderPasses->StencilPipelines[mode]);
	int index = DescriptorSets->GetTextureArrayIndex(0, nullptr, false);
	if (!ReserveSpace(uint64_t(numPoints), 3 * uint64_t(numPoints) - 6))
		return;
	SceneVertex* vertex = Vertices() + VertexCount;
	for (int32_t i = 0; i < numPoints; i++, vertex++)
	{
		*vertex = SceneVertex();
		vertex->Position = points[i];
		vertex->Color = vec4(1.0f, 1.0f, 1.0f, 1.0f);
		vertex->TextureBinds[0] = index;
	}
	WriteFan(VertexCount, numPoints);
}

// Draws a screen-aligned rectangle, given in pixels at depth z, by placing its corners in view
// space so that it passes through the same projection as the scene.
void VulkanRenderDevice::DrawTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl, float z, vec4 color, vec4 fog)
{
	(void)fog;
	if (!Drawing())
		return;
	const PolyFlagState drawn = GetPolyFlagState(polyFlags, true);
	const uint32_t flags = drawn.Flags;
	bool constant = flags == PolyFlag::ConstantColor;
	CheckBindlessSpace();
	if (constant)
	{
		// The blend constants are applied when a batch is drawn, so triangles collected under the
		// old colour have to go first.
		DrawBatch();
		BlendConstants = color;
	}

	const vec2 scale = TexelScale(info);
	float ua = u * scale.x, ub = (u + ul) * scale.x;
	float va = v * scale.y, vb = (v + vl) * scale.y;
	// A tile that stays within the texture is clamped, so that filtering at its edge does not
	// bring in the opposite side. On a 256-texel texture at scale 1, a ul of 256 ends at 1.0 and
	// clamps, while 512 ends at 2.0 and repeats. The small excess allows for rounding.
	bool clamp = ua >= 0.0f && ub <= 1.00001f && va >= 0.0f && vb <= 1.00001f;

	UsePipeline(RenderPasses->GetPipeline(flags, true));
	int index = GetTextureIndex(info, flags, drawn.MaskedTexture, clamp);

	vec4 vertexColor = drawn.WhiteVertices ? vec4(1.0f, 1.0f, 1.0f, 1.0f) : vec4(color.x, color.y, color.z, 1.0f);
	// The texture coordinates are already fixed at this point, so snapping moves the corners
	// without changing the part of the texture shown.
	if (GetRequestedSamples() > 0)
		SnapTileToPixels(x, y, xl, yl);

	if (!ReserveSpace(4, 6))
		return;
	SceneVertex* vertex = Vertices() + VertexCount;
	const vec3 corners[4] = { ScreenToView(x, y, z), ScreenToView(x + xl, y, z), ScreenToView(x + xl, y + yl, z), ScreenToView(x, y + yl, z) };
	const vec2 coords[4] = { vec2(ua, va), vec2(ub, va), vec2(ub, vb), vec2(ua, vb) };
	for (int i = 0; i < 4; i++, vertex++)
	{
		*vertex = SceneVertex();
		vertex->Position = corners[i];
		vertex->TexCoord = coords[i];
		vertex->Color = vertexColor;
		vertex->TextureBinds[0] = index;
	}
	WriteQuad(VertexCount);
}

void VulkanRenderDevice::Draw3DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	if (!Drawing())
		return;
	if (OrthoView && CurrentFrame)
		DrawOrthoLine(*CurrentFrame, polyFlags, color, p1, p2);
	else
		DrawLine(polyFlags, color, p1, p2);
}

void VulkanRenderDevice::Draw2DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	if (Drawing())
		DrawLine(polyFlags, color, ScreenToView(p1.x, p1.y, p1.z), ScreenToView(p2.x, p2.y, p2.z));
}

// Shared by the 2D and 3D lines. It does not check for an open frame itself, so callers have to do
// so.
void VulkanRenderDevice::DrawLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2)
{
	UsePipeline(&RenderPasses->LinePipelines[GetLinePipelineSlot(polyFlags)]);
	int index = DescriptorSets->GetTextureArrayIndex(0, nullptr, false);
	vec4 adjusted = AdjustColor(vec4(color.x, color.y, color.z, 1.0f));
	if (!ReserveSpace(2, 2))
		return;
	SceneVertex* vertex = Vertices() + VertexCount;
	const vec3 ends[2] = { p1, p2 };
	for (int i = 0; i < 2; i++)
	{
		vertex[i] = SceneVertex();
		vertex[i].Position = ends[i];
		vertex[i].Color = adjusted;
		vertex[i].TextureBinds[0] = index;
	}
	// Lines use two indices each and no fan, so they are written here by hand.
	Buffers->SceneIndexes[IndexCount] = uint32_t(VertexCount);
	Buffers->SceneIndexes[IndexCount + 1] = uint32_t(VertexCount + 1);
	VertexCount += 2;
	IndexCount += 2;
}

void VulkanRenderDevice::Draw2DPoint(uint32_t polyFlags, vec3 color, float x1, float y1, float x2, float y2, float z)
{
	if (!Drawing())
		return;
	UsePipeline(&RenderPasses->PointPipelines[GetLinePipelineSlot(polyFlags)]);
	int index = DescriptorSets->GetTextureArrayIndex(0, nullptr, false);
	vec4 adjusted = AdjustColor(vec4(color.x, color.y, color.z, 1.0f));
	if (!ReserveSpace(4, 6))
		return;
	SceneVertex* vertex = Vertices() + VertexCount;
	// Widens the rectangle by half a pixel on each side, so a point with x1 and x2 both 10 covers
	// 9.5 to 10.5, one full pixel.
	const vec3 corners[4] = { ScreenToView(x1 - 0.5f, y1 - 0.5f, z), ScreenToView(x2 + 0.5f, y1 - 0.5f, z), ScreenToView(x2 + 0.5f, y2 + 0.5f, z), ScreenToView(x1 - 0.5f, y2 + 0.5f, z) };
	for (int i = 0; i < 4; i++, vertex++)
	{
		*vertex = SceneVertex();
		vertex->Position = corners[i];
		vertex->Color = adjusted;
		vertex->TextureBinds[0] = index;
	}
	WriteQuad(VertexCount);
}

void VulkanRenderDevice::SetStencilReference(int32_t value)
{
	if (uint32_t(value) != StencilReference)
	{
		// The reference is applied per batch, so earlier triangles are drawn with the old value
		// first.
		DrawBatch();
		StencilReference = uint32_t(value);
	}
}

void VulkanRenderDevice::ClearDepth()
{
	if (!Drawing())
		return;
	// The pass goes on in a variant that clears the depth on load: a software device clears it tile by tile
	// on all its threads, where a clear inside the pass would wait for the drawing so far and clear alone.
	DrawBatch();
	// Only the pass is broken, not the command buffer, so the vertex and index counters carry on.
	vkCmdEndRenderPass(Commands->GetDrawCommands()->Buffer);
	ContinueScenePass(true);
}

// Lays the flash colour over the whole picture as one quad. It borrows the push constants for this
// and restores the camera afterwards.
void VulkanRenderDevice::DrawScreenFlash()
{
	if (!Drawing() || !IsScreenFlashVisible(FlashScale, FlashFog))
		return;
	vec4 color = GetScreenFlashColor(FlashScale, FlashFog);
	DrawBatch();
	// With identity matrices the corners are clip-space positions already, so -1 to 1 spans the
	// whole viewport.
	PushConstants.objectToProjection = mat4::identity();
	PushConstants.objectToView = mat4::identity();
	PushConstants.nearClip = vec4(0.0f, 0.0f, 0.0f, 0.0f);
	UsePipeline(RenderPasses->GetScreenFlashPipeline());
	DescriptorSets->GetTextureArrayIndex(0, nullptr, false);
	if (!ReserveSpace(4, 6))
		return;
	SceneVertex* vertex = Vertices() + VertexCount;
	const vec3 corners[4] = { vec3(-1.0f, -1.0f, 0.0f), vec3(1.0f, -1.0f, 0.0f), vec3(1.0f, 1.0f, 0.0f), vec3(-1.0f, 1.0f, 0.0f) };
	for (int i = 0; i < 4; i++, vertex++)
	{
		*vertex = SceneVertex();
		vertex->Position = corners[i];
		vertex->Color = vec4(FlashFog.x, FlashFog.y, FlashFog.z, color.w);
	}
	WriteQuad(VertexCount);
	// Drawn at once, while the identity matrices are still in the push constants. SetSceneFrame
	// then computes the camera's again.
	DrawBatch();
	if (CurrentFrame)
		SetSceneFrame(CurrentFrame);
}

// Adds bytes to the hit stack; what is drawn from now on is tagged with the whole stack, not just
// the new part.
void VulkanRenderDevice::PushHit(const uint8_t* data, int32_t count)
{
	if (count < 1 || !data)
		return;
	HitStack.insert(HitStack.end(), data, data + count);
	UpdateHitRecord();
}

void VulkanRenderDevice::PopHit(int32_t count, bool force)
{
	// Marks the record made last, before the pop, as hit even if none of its pixels fall inside
	// the rectangle.
	if (force)
		ForcedHit = int32_t(HitRecords.size()) - 1;
	// More bytes than the stack holds pop what is there.
	size_t bytes = std::min(size_t(std::max(count, 0)), HitStack.size());
	HitStack.resize(HitStack.size() - bytes);
	UpdateHitRecord();
}

// Saves the whole stack as a new record and tags later draws with its number. Pushing 4 bytes
// gives record {0, 4} as index 1, 4 more give {4, 8} as index 2, and popping 4 gives {12, 4} as
// index 3. An empty stack makes no record and tags with 0.
void VulkanRenderDevice::UpdateHitRecord()
{
	// The index is a push constant, so what was collected before has to be drawn with the old one.
	DrawBatch();
	if (HitStack.empty())
	{
		PushConstants.uHitIndex = 0;
		return;
	}
	HitRecords.push_back({ int32_t(HitBytes.size()), int32_t(HitStack.size()) });
	HitBytes.insert(HitBytes.end(), HitStack.begin(), HitStack.end());
	// Taken after the new record is added, so it is one more than its position; Unlock subtracts
	// the 1 again.
	PushConstants.uHitIndex = uint32_t(HitRecords.size());
}

void VulkanRenderDevice::PrecacheTexture(TextureInfo* info, uint32_t polyFlags)
{
	// The lookup is made for its effect on the cache, and its result is dropped. The masked state
	// has to match the one used in drawing, because it is part of the lookup.
	Textures->GetTexture(info, GetPolyFlagState(polyFlags, false).MaskedTexture);
}

bool VulkanRenderDevice::SupportsTextureFormat(int32_t format)
{
	// The sign is tested first, since a negative format would become a large unsigned number in
	// the cast.
	return format >= 0 && Uploads->SupportsTextureFormat(uint32_t(format));
}

void VulkanRenderDevice::UpdateTextureRect(TextureInfo* info, int32_t x, int32_t y, int32_t width, int32_t height)
{
	if (info)
		Textures->UpdateTextureRect(info, x, y, width, height);
}
