#pragma once

#include "RenderDevice/Vulkan/VulkanBuilders.h"

#include <memory>
#include <vector>

// The swap chain of the device's surface. It starts out lost, so the first presenting frame creates it.
class VulkanSwapChain
{
public:
	explicit VulkanSwapChain(VulkanDevice* device) : Device(device) {}
	~VulkanSwapChain();
	VulkanSwapChain(const VulkanSwapChain&) = delete;
	VulkanSwapChain& operator=(const VulkanSwapChain&) = delete;

	// (Re)creates it; the image count is kept within the surface's limits. Vsync asks for FIFO, else
	// mailbox or immediate where offered; HDR takes an extended colour space where offered.
	void Create(int width, int height, int imageCount, bool vsync, bool hdr);
	// The next image, or -1 when lost, not ready, on a one-second timeout or out of date (then lost).
	int AcquireImage(VulkanSemaphore* semaphore);
	void Present(int index, VulkanSemaphore* semaphore);

	VulkanDevice* Device;
	bool Lost = true;
	int Width = 0;
	int Height = 0;
	VkSurfaceFormatKHR Format = { VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR };
	VkSwapchainKHR SwapChain = VK_NULL_HANDLE;
	std::vector<VkImage> Images;
	std::vector<std::unique_ptr<VulkanImageView>> ImageViews;

private:
	void Release();
};
