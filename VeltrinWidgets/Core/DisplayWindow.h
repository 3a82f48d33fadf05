#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Vulkan handles as the Vulkan headers declare them on 64-bit platforms, so that this header needs none.
typedef struct VkInstance_T* VkInstance;
typedef struct VkSurfaceKHR_T* VkSurfaceKHR;

// The native window a canvas draws for, as far as drawing needs it. The display backends implement it.
class DisplayWindow
{
public:
	virtual ~DisplayWindow() = default;

	// Device pixels per device-independent unit.
	virtual double GetDpiScale() const = 0;

	// Size of the drawing area in device pixels.
	virtual int GetPixelWidth() const = 0;
	virtual int GetPixelHeight() const = 0;

	// Shows width x height pixels (0xAARRGGBB, rows from the top, width pixels per row) at the
	// window's top-left corner.
	virtual void PresentBitmap(int width, int height, const uint32_t* pixels) = 0;

	// Render device operations: a Vulkan surface or an OpenGL context for the window. A backend that
	// cannot give one keeps these defaults, which raise.
	virtual std::vector<std::string> GetVulkanInstanceExtensions() { throw std::runtime_error("This window has no Vulkan surface"); }
	virtual VkSurfaceKHR CreateVulkanSurface(VkInstance) { throw std::runtime_error("This window has no Vulkan surface"); }
	virtual void GLCreateContext() { throw std::runtime_error("This window has no OpenGL context"); }
	virtual void GLMakeCurrent() { throw std::runtime_error("This window has no OpenGL context"); }
	virtual void* GLGetProcAddress(const char*) { throw std::runtime_error("This window has no OpenGL context"); }
	virtual bool GLSetSwapInterval(int) { throw std::runtime_error("This window has no OpenGL context"); }
	virtual void GLSwapBuffers() { throw std::runtime_error("This window has no OpenGL context"); }
};
