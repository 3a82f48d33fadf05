/*
 * Defines the engine's Vulkan function pointers and fills them in two stages: the global functions
 * first, then, once an instance exists, the instance and device functions. One mutex guards both
 * stages.
 */
#include "RenderDevice/Vulkan/VulkanLoader.h"

#include "VeltrinWidgets/Window/VulkanLibrary.h"

#include <mutex>

VE_VULKAN_HIDDEN PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr = nullptr;
#define VE_VULKAN_DEFINE(name) VE_VULKAN_HIDDEN PFN_##name name = nullptr;
VE_VULKAN_GLOBAL_FUNCTIONS(VE_VULKAN_DEFINE)
VE_VULKAN_INSTANCE_FUNCTIONS(VE_VULKAN_DEFINE)
VE_VULKAN_DEVICE_FUNCTIONS(VE_VULKAN_DEFINE)
#undef VE_VULKAN_DEFINE

namespace
{
	std::mutex LoaderMutex;
}

void LoadVulkanLibrary()
{
	std::lock_guard<std::mutex> lock(LoaderMutex);
	if (vkGetInstanceProcAddr)
		return;
	vkGetInstanceProcAddr = VulkanLibrary::GetInstanceProcAddr();
#define VE_VULKAN_LOAD_GLOBAL(name) name = reinterpret_cast<PFN_##name>(vkGetInstanceProcAddr(nullptr, #name));
	VE_VULKAN_GLOBAL_FUNCTIONS(VE_VULKAN_LOAD_GLOBAL)
#undef VE_VULKAN_LOAD_GLOBAL
}

// LoadVulkanLibrary must have succeeded first. Each call overwrites the shared pointers, so they
// reflect the instance passed last.
void LoadVulkanInstanceFunctions(VkInstance instance)
{
	std::lock_guard<std::mutex> lock(LoaderMutex);
#define VE_VULKAN_LOAD(name) name = reinterpret_cast<PFN_##name>(vkGetInstanceProcAddr(instance, #name));
	VE_VULKAN_INSTANCE_FUNCTIONS(VE_VULKAN_LOAD)
	VE_VULKAN_DEVICE_FUNCTIONS(VE_VULKAN_LOAD)
#undef VE_VULKAN_LOAD
}
