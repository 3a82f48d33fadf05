/*
 * Creates the fixed post-process samplers once and the scene samplers from a LOD bias, so that a
 * new bias remakes only the latter.
 */
#include "RenderDevice/Vulkan/SamplerManager.h"

#include "RenderDevice/RenderDevice.h"

SamplerManager::SamplerManager(VulkanDevice* device, float lodBias) : Device(device)
{
	CreateSceneSamplers(lodBias);
	PPNearestRepeat = SamplerBuilder().MinFilter(VK_FILTER_NEAREST).MagFilter(VK_FILTER_NEAREST).MipmapMode(VK_SAMPLER_MIPMAP_MODE_NEAREST)
		.AddressMode(VK_SAMPLER_ADDRESS_MODE_REPEAT).DebugName("ppNearestRepeat").Create(device);
	PPLinearClamp = SamplerBuilder().AddressMode(VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE).DebugName("ppLinearClamp").Create(device);
}

void SamplerManager::CreateSceneSamplers(float lodBias)
{
	// The driver is judged by its device name, once for all variants; the answer matters only to
	// the two linear ones.
	bool anisotropic = RenderDevice::DriverFiltersAnisotropically(Device->Properties.deviceName);
	for (int variant = 0; variant < 4; variant++)
	{
		// Variant 3 has both bits set and so combines nearest filtering with mirror clamping;
		// variant 0 is linear and repeats.
		bool nearest = variant & 1;
		SamplerBuilder builder;
		builder.AddressMode(variant & 2 ? VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE : VK_SAMPLER_ADDRESS_MODE_REPEAT).MipLodBias(lodBias).DebugName("SceneSampler");
		if (nearest)
			builder.MinFilter(VK_FILTER_NEAREST).MagFilter(VK_FILTER_NEAREST).MipmapMode(VK_SAMPLER_MIPMAP_MODE_NEAREST);
		else if (anisotropic)
			builder.Anisotropy(8.0f);
		// The assignment frees the previous sampler at once, so the GPU must no longer be using
		// it.
		SceneSamplers[variant] = builder.Create(Device);
	}
	SamplersLODBias = lodBias;
}
