#pragma once

#include "RenderDevice/Vulkan/VulkanBuilders.h"

#include <memory>

// The samplers of the device: the four scene variants (bit 0 nearest filtering, bit 1 mirror clamping)
// made with the device's LOD bias, and the two post-process samplers.
class SamplerManager
{
public:
	SamplerManager(VulkanDevice* device, float lodBias);

	// Remakes the scene samplers; the bindless array's elements refer to the old ones, so the caller empties
	// it first.
	void CreateSceneSamplers(float lodBias);

	std::unique_ptr<VulkanSampler> SceneSamplers[4];
	std::unique_ptr<VulkanSampler> PPNearestRepeat;
	std::unique_ptr<VulkanSampler> PPLinearClamp;
	float SamplersLODBias = 0.0f;
	VulkanDevice* Device;
};
