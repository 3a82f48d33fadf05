#include "Probe.h"

#include "RenderDevice/Vulkan/RenderPassManager.h"
#include "RenderDevice/Vulkan/VulkanObjects.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{
	long long ProbeInteger(const std::string& text)
	{
		size_t used = 0;
		long long value = 0;
		try
		{
			value = std::stoll(text, &used, 0);
		}
		catch (const std::exception&)
		{
			used = 0;
		}
		if (used != text.size() || text.empty())
			ProbeUsageError("not a whole number: " + text);
		return value;
	}

	int VkResultCommand(const std::vector<std::string>& args)
	{
		if (args.empty())
			ProbeUsageError("usage: vk-result CODE...");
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

	std::string VersionText(uint32_t version)
	{
		return std::to_string(version >> 22) + "." + std::to_string((version >> 12) & 0x3FF) + "." + std::to_string(version & 0xFFF);
	}

	const char* DeviceTypeText(VkPhysicalDeviceType type)
	{
		const char* const names[] = { "other", "integrated gpu", "discrete gpu", "virtual gpu", "cpu" };
		return unsigned(type) < 5 ? names[type] : "unknown";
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
		std::cout << "type " << DeviceTypeText(p.deviceType) << "\n";
		std::cout << "api " << VersionText(p.apiVersion) << "\n";
		const DescriptorIndexingFeatures& f = device->DescriptorIndexing;
		std::cout << "feature shaderSampledImageArrayNonUniformIndexing " << f.SampledImageArrayNonUniformIndexing << "\n";
		std::cout << "feature descriptorBindingSampledImageUpdateAfterBind " << f.SampledImageUpdateAfterBind << "\n";
		std::cout << "feature descriptorBindingPartiallyBound " << f.PartiallyBound << "\n";
		std::cout << "feature descriptorBindingVariableDescriptorCount " << f.VariableDescriptorCount << "\n";
		std::cout << "feature runtimeDescriptorArray " << f.RuntimeDescriptorArray << "\n";
		std::cout << "push-constants " << p.limits.maxPushConstantsSize << "\n";
		std::cout << "scene-samples " << device->GetSupportedSampleCount(samples) << "\n";
		std::string levels;
		for (int i = 0, w = width, h = height; i < 4; i++)
		{
			w = (w + 1) / 2;
			h = (h + 1) / 2;
			levels += " " + std::to_string(w) + "x" + std::to_string(h);
		}
		std::cout << "bloom-levels" << levels << "\n";

		// One empty frame: a recorded command buffer submitted with the fence, and the wait for it.
		std::unique_ptr<VulkanCommandPool> pool = CommandPoolBuilder().DebugName("CommandPool").Create(device.get());
		std::unique_ptr<VulkanFence> fence = FenceBuilder().DebugName("RenderFinishedFence").Create(device.get());
		{
			VulkanCommandBuffer commands(pool.get());
			commands.Begin();
			commands.End();
			QueueSubmit().AddCommandBuffer(&commands).Execute(device.get(), device->GraphicsQueue, fence.get());
			fence->WaitAndReset();
		}
		std::cout << "submit ok\n";
		vkDeviceWaitIdle(device->Device);
		return 0;
	}
}

ProbeCommands GetVulkanProbeCommands()
{
	return {
		{ "vk-result", "CODE...\n      prints the text of each Vulkan result code.", VkResultCommand },
		{ "vk-pipeline-index", "FLAGS...\n      prints each poly flags word (hexadecimal) with its scene pipeline slot.", PipelineIndexCommand },
		{ "vk-device", DeviceUsage, DeviceCommand },
	};
}
