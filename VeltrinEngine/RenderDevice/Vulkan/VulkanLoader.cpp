#include "RenderDevice/Vulkan/VulkanLoader.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

VE_VULKAN_HIDDEN PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr = nullptr;
#define VE_VULKAN_DEFINE(name) VE_VULKAN_HIDDEN PFN_##name name = nullptr;
VE_VULKAN_GLOBAL_FUNCTIONS(VE_VULKAN_DEFINE)
VE_VULKAN_INSTANCE_FUNCTIONS(VE_VULKAN_DEFINE)
VE_VULKAN_DEVICE_FUNCTIONS(VE_VULKAN_DEFINE)
#undef VE_VULKAN_DEFINE

namespace
{
	std::mutex LoaderMutex;
	void* Library = nullptr;
}

void LoadVulkanLibrary()
{
	std::lock_guard<std::mutex> lock(LoaderMutex);
	if (Library)
		return;
	void* library = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
	if (!library)
		library = dlopen("libvulkan.so", RTLD_NOW | RTLD_LOCAL);
	if (!library)
		throw std::runtime_error("Could not load vulkan");
	auto getProcAddr = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(library, "vkGetInstanceProcAddr"));
	if (!getProcAddr)
	{
		dlclose(library);
		throw std::runtime_error("vkGetInstanceProcAddr not found");
	}
	// The library stays open until the process ends: function pointers from it live that long.
	Library = library;
	vkGetInstanceProcAddr = getProcAddr;
#define VE_VULKAN_LOAD_GLOBAL(name) name = reinterpret_cast<PFN_##name>(vkGetInstanceProcAddr(nullptr, #name));
	VE_VULKAN_GLOBAL_FUNCTIONS(VE_VULKAN_LOAD_GLOBAL)
#undef VE_VULKAN_LOAD_GLOBAL
}

void LoadVulkanInstanceFunctions(VkInstance instance)
{
	std::lock_guard<std::mutex> lock(LoaderMutex);
#define VE_VULKAN_LOAD(name) name = reinterpret_cast<PFN_##name>(vkGetInstanceProcAddr(instance, #name));
	VE_VULKAN_INSTANCE_FUNCTIONS(VE_VULKAN_LOAD)
	VE_VULKAN_DEVICE_FUNCTIONS(VE_VULKAN_LOAD)
#undef VE_VULKAN_LOAD
}
