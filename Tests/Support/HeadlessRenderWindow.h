#pragma once

#include "Support/FakeDisplayWindow.h"

// A display window of a chosen pixel size whose Vulkan surface is a headless one
// (VK_EXT_headless_surface): a render device made on it draws and presents without an X server.
class HeadlessRenderWindow : public FakeDisplayWindow
{
public:
	HeadlessRenderWindow(int width, int height) : FakeDisplayWindow(width, height) {}

	std::vector<std::string> GetVulkanInstanceExtensions() override;
	VkSurfaceKHR CreateVulkanSurface(VkInstance instance) override;
};
