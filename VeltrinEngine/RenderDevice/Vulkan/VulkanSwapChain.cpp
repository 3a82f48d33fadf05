/*
 * Builds the chain of presentable images for a surface and runs the acquire and present steps on
 * it. Create picks format, present mode, image count and size from what the surface offers, and
 * makes one view per image. AcquireImage hands out an index that Present later gives back. An
 * out-of-date result in either sets Lost, after which AcquireImage refuses to work until Create
 * succeeds.
 */
#include "RenderDevice/Vulkan/VulkanSwapChain.h"

#include <algorithm>
#include <stdexcept>

VulkanSwapChain::~VulkanSwapChain()
{
	Release();
}

// The views go before the swap chain whose images they refer to. The images belong to the swap
// chain, so their handles are just forgotten. The GPU must be done with them by now.
void VulkanSwapChain::Release()
{
	ImageViews.clear();
	Images.clear();
	if (SwapChain)
		vkDestroySwapchainKHR(Device->Device, SwapChain, nullptr);
	SwapChain = VK_NULL_HANDLE;
}

void VulkanSwapChain::Create(int width, int height, int imageCount, bool vsync, bool hdr)
{
	VkSurfaceKHR surface = Device->Surface ? Device->Surface->Surface : VK_NULL_HANDLE;
	if (!surface)
		throw std::runtime_error("Could not create vulkan swapchain: the device has no surface");
	// The old views are destroyed next, so no submitted work may still use them.
	vkDeviceWaitIdle(Device->Device);
	ImageViews.clear();
	Images.clear();

	VkSurfaceCapabilitiesKHR caps = {};
	CheckVulkanResult(Device, vkGetPhysicalDeviceSurfaceCapabilitiesKHR(Device->PhysicalDevice, surface, &caps), "Could not query surface capabilities");
	uint32_t count = 0;
	vkGetPhysicalDeviceSurfaceFormatsKHR(Device->PhysicalDevice, surface, &count, nullptr);
	std::vector<VkSurfaceFormatKHR> formats(count);
	vkGetPhysicalDeviceSurfaceFormatsKHR(Device->PhysicalDevice, surface, &count, formats.data());
	uint32_t modeCount = 0;
	vkGetPhysicalDeviceSurfacePresentModesKHR(Device->PhysicalDevice, surface, &modeCount, nullptr);
	std::vector<VkPresentModeKHR> modes(modeCount);
	vkGetPhysicalDeviceSurfacePresentModesKHR(Device->PhysicalDevice, surface, &modeCount, modes.data());

	Format = formats.empty() ? VkSurfaceFormatKHR{ VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR } : formats[0];
	// An exact HDR match ends the search. The 8-bit sRGB match does not, so an HDR format later in
	// the list can still replace it. If nothing matches, the first format listed stays.
	for (const VkSurfaceFormatKHR& format : formats)
	{
		if (hdr && format.format == VK_FORMAT_R16G16B16A16_SFLOAT && format.colorSpace == VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT)
		{
			Format = format;
			break;
		}
		if (format.format == VK_FORMAT_B8G8R8A8_UNORM && format.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR)
			Format = format;
	}
	// FIFO is the one mode Vulkan guarantees, so it needs no lookup and is the fallback when
	// neither of the others is offered.
	VkPresentModeKHR mode = VK_PRESENT_MODE_FIFO_KHR;
	if (!vsync)
	{
		for (VkPresentModeKHR candidate : { VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR })
		{
			if (std::find(modes.begin(), modes.end(), candidate) != modes.end())
			{
				mode = candidate;
				break;
			}
		}
	}

	uint32_t images = std::max(uint32_t(imageCount), caps.minImageCount);
	// A maximum of 0 means no upper limit. Asking for 2 images with a minimum of 3 gives 3; asking
	// for 4 with a maximum of 3 also gives 3.
	if (caps.maxImageCount)
		images = std::min(images, caps.maxImageCount);
	VkExtent2D extent = { uint32_t(std::max(width, 1)), uint32_t(std::max(height, 1)) };
	// The value 0xFFFFFFFF means the surface takes its size from the swap chain; otherwise the
	// surface's own size wins over the requested one.
	if (caps.currentExtent.width != 0xFFFFFFFF)
		extent = caps.currentExtent;
	// The inner max keeps the upper bound from falling below the lower one, for which std::clamp
	// is undefined.
	extent.width = std::clamp(extent.width, caps.minImageExtent.width, std::max(caps.minImageExtent.width, caps.maxImageExtent.width));
	extent.height = std::clamp(extent.height, caps.minImageExtent.height, std::max(caps.minImageExtent.height, caps.maxImageExtent.height));

	VkSwapchainCreateInfoKHR info = {};
	info.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
	info.surface = surface;
	info.minImageCount = images;
	info.imageFormat = Format.format;
	info.imageColorSpace = Format.colorSpace;
	info.imageExtent = extent;
	info.imageArrayLayers = 1;
	info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
	info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
	info.preTransform = caps.currentTransform;
	info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
	// Without opaque support, the lowest supported bit is taken, as exactly one may be set: a mask
	// of 6 gives 2.
	if (!(caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR))
		info.compositeAlpha = VkCompositeAlphaFlagBitsKHR(caps.supportedCompositeAlpha & (0u - caps.supportedCompositeAlpha));
	info.presentMode = mode;
	info.clipped = VK_TRUE;
	info.oldSwapchain = SwapChain;
	VkSwapchainKHR created = VK_NULL_HANDLE;
	VkResult result = vkCreateSwapchainKHR(Device->Device, &info, nullptr, &created);
	// Passing the old swap chain to the create call retires it even when that call fails, so it is
	// destroyed before the result is checked. Clearing the handle keeps a throw from leaving a
	// destroyed one behind.
	if (SwapChain)
		vkDestroySwapchainKHR(Device->Device, SwapChain, nullptr);
	SwapChain = VK_NULL_HANDLE;
	CheckVulkanResult(Device, result, "Could not create vulkan swapchain");
	SwapChain = created;
	Width = int(extent.width);
	Height = int(extent.height);

	uint32_t imageTotal = 0;
	vkGetSwapchainImagesKHR(Device->Device, SwapChain, &imageTotal, nullptr);
	Images.resize(imageTotal);
	vkGetSwapchainImagesKHR(Device->Device, SwapChain, &imageTotal, Images.data());
	// Views are added in image order, so an acquired index fits both lists.
	for (VkImage image : Images)
	{
		VkImageViewCreateInfo viewInfo = {};
		viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
		viewInfo.image = image;
		viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
		viewInfo.format = Format.format;
		viewInfo.subresourceRange = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1 };
		VkImageView view = VK_NULL_HANDLE;
		CheckVulkanResult(Device, vkCreateImageView(Device->Device, &viewInfo, nullptr, &view), "Could not create texture image view");
		ImageViews.push_back(std::make_unique<VulkanImageView>(Device, view));
	}
	// Cleared last, so a chain that was lost stays lost if any step above throws.
	Lost = false;
}

int VulkanSwapChain::AcquireImage(VulkanSemaphore* semaphore)
{
	if (Lost || !SwapChain)
		return -1;
	uint32_t index = 0;
	// The semaphore is signalled only if an image is acquired. After a -1 from here, nothing may
	// wait on it.
	VkResult result = vkAcquireNextImageKHR(Device->Device, SwapChain, 1000000000ull, semaphore->Semaphore, VK_NULL_HANDLE, &index);
	// A suboptimal chain can still present, so it is used and not marked as lost.
	if (result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR)
		return int(index);
	if (result == VK_ERROR_OUT_OF_DATE_KHR)
	{
		Lost = true;
		return -1;
	}
	if (result == VK_TIMEOUT || result == VK_NOT_READY || result == VK_ERROR_SURFACE_LOST_KHR)
		return -1;
	throw std::runtime_error("Failed to acquire next image!");
}

// The index must come from a successful AcquireImage. With a null semaphore, presentation waits
// for nothing.
void VulkanSwapChain::Present(int index, VulkanSemaphore* semaphore)
{
	uint32_t image = uint32_t(index);
	VkPresentInfoKHR info = {};
	info.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
	info.waitSemaphoreCount = semaphore ? 1 : 0;
	info.pWaitSemaphores = semaphore ? &semaphore->Semaphore : nullptr;
	info.swapchainCount = 1;
	info.pSwapchains = &SwapChain;
	info.pImageIndices = &image;
	VkResult result = vkQueuePresentKHR(Device->GraphicsQueue, &info);
	// Being out of date is normal, for instance after a resize, so it is noted rather than thrown.
	// A lost surface is passed over, and a suboptimal result is positive and so not an error.
	if (result == VK_ERROR_OUT_OF_DATE_KHR)
		Lost = true;
	else if (result == VK_ERROR_DEVICE_LOST)
		throw std::runtime_error("vkQueuePresentKHR failed: device lost");
	else if (result == VK_ERROR_OUT_OF_HOST_MEMORY || result == VK_ERROR_OUT_OF_DEVICE_MEMORY)
		throw std::runtime_error("vkQueuePresentKHR failed: out of memory");
	else if (result < VK_SUCCESS && result != VK_ERROR_SURFACE_LOST_KHR)
		throw std::runtime_error("vkQueuePresentKHR failed");
}
