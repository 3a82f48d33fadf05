#include "Support/HeadlessRenderWindow.h"

#include "RenderDevice/Vulkan/VulkanLoader.h"

std::vector<std::string> HeadlessRenderWindow::GetVulkanInstanceExtensions()
{
	return { VK_KHR_SURFACE_EXTENSION_NAME, VK_EXT_HEADLESS_SURFACE_EXTENSION_NAME };
}

VkSurfaceKHR HeadlessRenderWindow::CreateVulkanSurface(VkInstance instance)
{
	if (!vkCreateHeadlessSurfaceEXT)
		throw std::runtime_error("Could not create vulkan surface: no headless surface support");
	VkHeadlessSurfaceCreateInfoEXT info = {};
	info.sType = VK_STRUCTURE_TYPE_HEADLESS_SURFACE_CREATE_INFO_EXT;
	VkSurfaceKHR surface = VK_NULL_HANDLE;
	if (vkCreateHeadlessSurfaceEXT(instance, &info, nullptr, &surface) != VK_SUCCESS)
		throw std::runtime_error("Could not create vulkan surface");
	return surface;
}
