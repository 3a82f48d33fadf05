#pragma once

#include "Support/FakeDisplayWindow.h"

#include <string>
#include <vector>

// A display window of a chosen pixel size with real graphics behind it and no X server: its Vulkan
// surface is a headless one (VK_EXT_headless_surface), and its OpenGL context an EGL context (Mesa's
// surfaceless platform, else the device platform) on a pbuffer of the window's size, so that the default
// framebuffer exists. A render device made on it draws and presents without a display.
class HeadlessRenderWindow : public FakeDisplayWindow
{
public:
	HeadlessRenderWindow(int width, int height) : FakeDisplayWindow(width, height) {}
	~HeadlessRenderWindow() override;

	std::vector<std::string> GetVulkanInstanceExtensions() override;
	VkSurfaceKHR CreateVulkanSurface(VkInstance instance) override;

	void GLCreateContext() override;
	void GLMakeCurrent() override;
	void* GLGetProcAddress(const char* name) override;
	bool GLSetSwapInterval(int interval) override;
	void GLSwapBuffers() override;

	// Refuses the adaptive swap interval (-1), as some drivers do.
	bool RefuseAdaptiveSwap = false;
	std::vector<int> SwapIntervals; // every interval asked for, in order
	std::string PlatformName;       // "surfaceless" or "device" once the GL context exists

private:
	void* EglDisplay = nullptr;
	void* EglContext = nullptr;
	void* EglSurface = nullptr;
};
