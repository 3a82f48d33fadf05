/*
 * Gives the probe program four Vulkan commands. Two translate numbers given as text, a result code
 * into its name and a poly flags word into its pipeline slot, and touch no device. The other two
 * make a device on a headless surface and drive the renderer's managers by hand: one creates
 * passes, pipelines and render targets and submits a single command buffer, the other sends a mip
 * through the texture cache and copies it back to host memory. Both wait for the device to go idle
 * before their locals are destroyed.
 */
#include "Probe.h"

#include "Support/NumberText.h"

#include "RenderDevice/Vulkan/RenderPassManager.h"
#include "RenderDevice/Vulkan/RenderTargetManager.h"
#include "RenderDevice/Vulkan/TextureManager.h"
#include "RenderDevice/Vulkan/TextureUploader.h"
#include "RenderDevice/Vulkan/VulkanRenderDevice.h"
#include "RenderDevice/RenderDevice.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Color.h"
#include "RenderDevice/Vulkan/VulkanObjects.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <iostream>
#include <string>
#include <vector>

namespace
{
	// Parses into 64 bits and leaves the narrowing to the callers, so a full unsigned 32-bit flags
	// word and a negative result code both fit.
	long long ProbeInteger(const std::string& text)
	{
		return ParseIntegerText(text);
	}

	int VkResultCommand(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: vk-result CODE...");
		// The cast keeps the low 32 bits, so -4 and 4294967292 both give VK_ERROR_DEVICE_LOST.
		for (const std::string& arg : args)
			std::cout << VkResultToString(VkResult(int32_t(ProbeInteger(arg)))) << "\n";
		return 0;
	}

	int PipelineIndexCommand(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: vk-pipeline-index FLAGS...");
		for (const std::string& arg : args)
		{
			uint32_t flags = uint32_t(ProbeInteger(arg));
			char text[16];
			snprintf(text, sizeof(text), "0x%x", flags);
			std::cout << text << " " << GetScenePipelineIndex(flags) << "\n";
		}
		return 0;
	}

	const char* const DeviceUsage =
		"[--samples N] [--size W H]\n"
		"      makes a Vulkan instance and device without a window (a headless surface), submits one empty\n"
		"      frame and prints the device, its bindless features and limits, the scene sample count for N\n"
		"      (default 4) and the bloom level sizes for a W x H window (default 1024 768).";

	int DeviceCommand(const std::vector<std::string>& args)
	{
		int samples = 4;
		int width = 1024, height = 768;
		for (size_t i = 0; i < args.size(); i++)
		{
			// An option counts only with its values present: for --size 640 alone, i is 0 and the
			// test 0 + 2 < 2 fails, so the usage error below is raised. The values are added to i
			// here, and the loop's own step then moves past the last one.
			if (args[i] == "--samples" && i + 1 < args.size())
				samples = int(ProbeInteger(args[++i]));
			else if (args[i] == "--size" && i + 2 < args.size())
			{
				width = int(ProbeInteger(args[i + 1]));
				height = int(ProbeInteger(args[i + 2]));
				i += 2;
			}
			else
				ProbeUsageError("usage: vk-device [--samples N] [--size W H]");
		}
		if (samples < 1 || width < 1 || height < 1 || width > 16384 || height > 16384)
			ProbeUsageError("samples and sizes must be positive, sizes at most 16384");

		std::shared_ptr<VulkanInstance> instance = InstanceBuilder()
			.RequireExtension(VK_KHR_SURFACE_EXTENSION_NAME)
			.RequireExtension(VK_EXT_HEADLESS_SURFACE_EXTENSION_NAME)
			.OptionalExtension("VK_EXT_swapchain_colorspace")
			.Create();
		std::shared_ptr<VulkanSurface> surface = VulkanSurface::CreateHeadless(instance);
		// Descriptor indexing is optional at this point, so a device without it is still created
		// and its feature lines are printed before the check below throws.
		std::shared_ptr<VulkanDevice> device = DeviceBuilder()
			.OptionalExtension("VK_EXT_descriptor_indexing")
			.OptionalExtension("VK_EXT_memory_budget")
			.OptionalExtension("VK_EXT_device_fault")
			.Surface(surface)
			.OptionalExtension("VK_KHR_sampler_mirror_clamp_to_edge")
			.SelectDevice(0)
			.Create(instance);

		const VkPhysicalDeviceProperties& p = device->Properties;
		std::cout << "device " << p.deviceName << "\n";
		std::cout << "type " << VulkanRenderDevice::GetDeviceTypeText(int(p.deviceType)) << "\n";
		std::cout << "api " << VulkanRenderDevice::GetVersionText(p.apiVersion) << "\n";
		const DescriptorIndexingFeatures& f = device->DescriptorIndexing;
		std::cout << "feature shaderSampledImageArrayNonUniformIndexing " << f.SampledImageArrayNonUniformIndexing << "\n";
		std::cout << "feature descriptorBindingSampledImageUpdateAfterBind " << f.SampledImageUpdateAfterBind << "\n";
		std::cout << "feature descriptorBindingPartiallyBound " << f.PartiallyBound << "\n";
		std::cout << "feature descriptorBindingVariableDescriptorCount " << f.VariableDescriptorCount << "\n";
		std::cout << "feature runtimeDescriptorArray " << f.RuntimeDescriptorArray << "\n";
		std::cout << "push-constants " << p.limits.maxPushConstantsSize << "\n";
		if (!f.SampledImageArrayNonUniformIndexing || !f.PartiallyBound || !f.RuntimeDescriptorArray)
			throw std::runtime_error("Veltrin Engine requires a GPU that supports bindless textures!");

		// The device parts that need no window, in the device's order, and render targets for the size.
		std::unique_ptr<VulkanCommandPool> pool = CommandPoolBuilder().DebugName("CommandPool").Create(device.get());
		// The objects from here on take raw pointers to earlier ones, and locals are destroyed in
		// reverse order, so a moved declaration could leave a manager pointing at a destroyed
		// object.
		std::unique_ptr<VulkanFence> fence = FenceBuilder().DebugName("RenderFinishedFence").Create(device.get());
		SamplerManager samplers(device.get(), -0.5f);
		std::unique_ptr<VulkanImage> nullImage = ImageBuilder().Format(VK_FORMAT_R8G8B8A8_UNORM).Size(1, 1).Usage(VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT).DebugName("NullTexture").Create(device.get());
		std::unique_ptr<VulkanImageView> nullView = ImageViewBuilder().Image(nullImage.get(), VK_FORMAT_R8G8B8A8_UNORM).DebugName("NullTextureView").Create(device.get());
		// Takes the lower of the two versions: a 1.3 device under a 1.1 instance gives 1.1.
		ShaderManager shaders(std::min(p.apiVersion, instance->ApiVersion));
		DescriptorSetManager descriptors(device.get(), &samplers, nullView.get());
		RenderPassManager passes(device.get(), &shaders, &descriptors);
		std::cout << "bindless-elements " << DescriptorSetManager::MaxBindlessTextures << "\n";

		VulkanCommandBuffer commands(pool.get());
		commands.Begin();
		RenderTargetManager targets(device.get(), width, height, samples, RenderPassManager::ColorFormat, &commands);
		// The old layout UNDEFINED lets the driver drop the old contents. Nothing has written to
		// the image before, so there is no access to wait for, hence access 0 and the top of the
		// pipe.
		PipelineBarrier().AddImage(nullImage.get(), VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, VK_ACCESS_SHADER_READ_BIT)
			.Execute(&commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
		commands.End();
		// Passes and pipelines take the sample count the targets really have instead of the
		// requested N, since Vulkan wants attachments, render pass and pipeline to agree on it.
		passes.CreateSceneRenderPasses(targets.SceneSamples, targets.SceneFormat);
		passes.CreateScenePipelines(width, height, targets.SceneSamples);
		// The attachments have to stand in the order in which the render pass declares them:
		// color, hit buffer, depth.
		std::unique_ptr<VulkanFramebuffer> scene = FramebufferBuilder().RenderPass(passes.SceneRenderPass.get()).AddAttachment(targets.SceneColorView)
			.AddAttachment(targets.HitBufferView.get()).AddAttachment(targets.DepthBufferView.get()).Size(width, height).DebugName("SceneFramebuffer").Create(device.get());
		std::cout << "scene-pipelines " << passes.GetScenePipelineCount() << "\n";
		std::cout << "scene-samples " << targets.SceneSamples << "\n";
		std::cout << "bloom-levels";
		for (const BloomLevel& level : targets.BloomLevels)
			std::cout << " " << level.Width << "x" << level.Height;
		std::cout << "\n";

		// One frame: the render targets' first layout change, submitted with the fence, and the wait.
		descriptors.GetTextureArrayIndex(0, nullptr, false);
		descriptors.UpdateBindlessSet();
		QueueSubmit().AddCommandBuffer(&commands).Execute(device.get(), device->GraphicsQueue, fence.get());
		fence->WaitAndReset();
		std::cout << "submit ok\n";
		vkDeviceWaitIdle(device->Device);
		return 0;
	}
}

namespace
{
	std::shared_ptr<VulkanDevice> MakeHeadlessDevice()
	{
		// The instance and surface are locals, so after this call they live on through whatever
		// references the device holds. No feature is checked here, unlike in the vk-device
		// command.
		std::shared_ptr<VulkanInstance> instance = InstanceBuilder().RequireExtension(VK_KHR_SURFACE_EXTENSION_NAME).RequireExtension(VK_EXT_HEADLESS_SURFACE_EXTENSION_NAME).Create();
		return DeviceBuilder().OptionalExtension("VK_EXT_descriptor_indexing").Surface(VulkanSurface::CreateHeadless(instance)).Create(instance);
	}

	const char* const UploadUsage =
		"CODE W H HEX [--palette RRGGBBAA,...] [--masked] [--repeat N]\n"
		"      uploads a W x H mip of format CODE through the Vulkan texture cache (N distinct copies), reads\n"
		"      mip 0 of the first back and prints its image format and bytes (after \"white fallback\" for a mip\n"
		"      the device refused: one white texel), and with --repeat the number of\n"
		"      synchronous transfers a full upload buffer caused.";

	int UploadCommand(const std::vector<std::string>& args)
	{
		if (args.size() < 4)
			ProbeUsageError("usage: vk-upload CODE W H HEX [--palette RRGGBBAA,...] [--masked] [--repeat N]");
		TextureMip mip;
		uint32_t code = uint32_t(ProbeInteger(args[0]));
		mip.USize = int(ProbeInteger(args[1]));
		mip.VSize = int(ProbeInteger(args[2]));
		if (mip.USize < 1 || mip.VSize < 1 || mip.USize > 16384 || mip.VSize > 16384)
			ProbeUsageError("sizes from 1 to 16384");
		for (uint8_t byte : ProbeParseHex(args[3]))
			mip.Data.push_back(byte);
		std::vector<Color> palette(256);
		bool masked = false;
		// Kept apart from the count so that an explicit --repeat 1 still prints the transfer-waits
		// line.
		bool repeatGiven = false;
		int repeat = 1;
		for (size_t i = 4; i < args.size(); i++)
		{
			if (args[i] == "--masked")
				masked = true;
			else if (args[i] == "--repeat" && i + 1 < args.size())
			{
				repeat = int(ProbeInteger(args[++i]));
				repeatGiven = true;
				if (repeat < 1 || repeat > 100000)
					ProbeUsageError("--repeat from 1 to 100000");
			}
			else if (args[i] == "--palette" && i + 1 < args.size())
			{
				palette = ProbeParsePalette(args[++i]);
			}
			else
				ProbeUsageError("unknown option " + args[i]);
		}
		// Looked up before any Vulkan object is made, so an unknown code is reported without
		// needing a device.
		const TextureUploader* uploader = TextureUploader::GetUploader(code);
		if (!uploader)
			throw std::runtime_error("no uploader for texture format " + std::to_string(code));

		std::shared_ptr<VulkanDevice> device = MakeHeadlessDevice();
		CommandBufferManager commands(device.get());
		BufferManager buffers(device.get());
		UploadManager uploads(device.get(), &buffers, &commands);
		// The two managers need each other: uploads takes a pointer to commands in its
		// constructor, so commands gets the way back as a callback afterwards. The callback refers
		// to uploads and must not run once that is gone.
		commands.SubmitUploads = [&] { uploads.SubmitUploads(); };
		TextureManager textures(device.get(), &commands, &uploads);

		// Sized once and never grown, so the info pointers given to the cache stay valid until the
		// command ends.
		std::vector<TextureInfo> infos(static_cast<size_t>(repeat));
		CachedTexture* first = nullptr;
		for (int i = 0; i < repeat; i++)
		{
			TextureInfo& info = infos[size_t(i)];
			// Gives 8, 16, 24 and so on: distinct, nonzero keys, so that equal pixels still make
			// separate cache entries.
			info.CacheID = uint64_t(i + 1) << 3;
			info.Format = code;
			info.USize = mip.USize;
			info.VSize = mip.VSize;
			info.NumMips = 1;
			info.Mips = &mip;
			info.Palette = palette.data();
			CachedTexture* texture = textures.GetTexture(&info, masked);
			if (!first)
				first = texture;
		}
		commands.SubmitCommands();

		// Read mip 0 of the first texture back through a host-visible buffer, at the size the image holds: a
		// mip the device refused is its white fallback, one R8G8B8A8 texel.
		bool white = !CanDrawMips(uploader->GetRule(), &mip, 1, mip.USize, mip.VSize);
		// In the fallback case the extent is 1 x 1 and the size 4 bytes whatever W and H were; a W
		// x H copy would reach outside that image.
		int width = white ? 1 : mip.USize, height = white ? 1 : mip.VSize;
		size_t bytes = white ? 4 : uploader->GetUploadSize(0, 0, width, height);
		// Host-coherent memory needs no vkInvalidateMappedMemoryRanges call before the host reads
		// it.
		std::unique_ptr<VulkanBuffer> readback = BufferBuilder().Size(bytes).Usage(VK_BUFFER_USAGE_TRANSFER_DST_BIT)
			.MemoryProperties(VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, VK_MEMORY_PROPERTY_HOST_CACHED_BIT).Mapped(true).DebugName("ReadBack").Create(device.get());
		VulkanCommandBuffer* transfer = commands.GetTransferCommands();
		// vkCmdCopyImageToBuffer needs the image in the layout named in the call. The barrier
		// starts from the layout the cache tracks and covers all mip levels, so the whole image
		// stays in one layout.
		PipelineBarrier().AddImage(first->Image.get(), first->Layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_TRANSFER_READ_BIT, VK_IMAGE_ASPECT_COLOR_BIT, 0, first->Image->MipLevels)
			.Execute(transfer, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
		// The zeroed bufferRowLength and bufferImageHeight mean tightly packed rows, which is what
		// the byte count above and the print loop below expect.
		VkBufferImageCopy region = {};
		// Mip 0 sits below the levels added on top of a small block-compressed texture.
		region.imageSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, uint32_t(first->LevelOffset), 0, 1 };
		region.imageExtent = { uint32_t(width), uint32_t(height), 1 };
		vkCmdCopyImageToBuffer(transfer->Buffer, first->Image->Image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback->Buffer, 1, &region);
		// Taken before the readback submits its own transfer, so the printed figure covers the
		// uploads alone.
		int waitsBefore = commands.TransferWaits;
		commands.SubmitTransferAndWait();
		int waits = waitsBefore;

		const uint8_t* data = static_cast<const uint8_t*>(readback->Map());
		std::cout << "format " << GetVkFormatName(white ? VK_FORMAT_R8G8B8A8_UNORM : uploader->GetVkFormat()) << "\n";
		if (white)
			std::cout << "white fallback\n";
		if (first->LevelOffset)
			std::cout << "offset " << first->LevelOffset << "\n";
		std::cout << "data ";
		for (size_t i = 0; i < bytes; i++)
		{
			char pair[3];
			snprintf(pair, sizeof(pair), "%02x", data[i]);
			std::cout << pair;
		}
		std::cout << "\n";
		if (repeatGiven)
			std::cout << "transfer-waits " << waits << "\n";
		vkDeviceWaitIdle(device->Device);
		return 0;
	}
}

// The handlers sit in an unnamed namespace, so other files reach them through this table of name,
// help text and function.
ProbeCommands GetVulkanProbeCommands()
{
	return {
		{ "vk-result", "CODE...\n      prints the text of each Vulkan result code.", VkResultCommand },
		{ "vk-pipeline-index", "FLAGS...\n      prints each poly flags word (hexadecimal) with its scene pipeline slot.", PipelineIndexCommand },
		{ "vk-device", DeviceUsage, DeviceCommand },
		{ "vk-upload", UploadUsage, UploadCommand },
	};
}
