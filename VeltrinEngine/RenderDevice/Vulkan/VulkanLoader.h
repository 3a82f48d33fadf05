#pragma once

// The Vulkan entry points of the engine, loaded at run time from the system's Vulkan loader library:
// the global functions from vkGetInstanceProcAddr with no instance, everything else from it with the
// instance, so that device functions dispatch through the loader to whichever device they are given.
#ifndef VK_NO_PROTOTYPES
#define VK_NO_PROTOTYPES
#endif
#include <vulkan/vulkan.h>

#define VE_VULKAN_GLOBAL_FUNCTIONS(X) \
	X(vkCreateInstance) \
	X(vkEnumerateInstanceExtensionProperties) \
	X(vkEnumerateInstanceLayerProperties) \
	X(vkEnumerateInstanceVersion)

#define VE_VULKAN_INSTANCE_FUNCTIONS(X) \
	X(vkDestroyInstance) \
	X(vkEnumeratePhysicalDevices) \
	X(vkGetPhysicalDeviceProperties) \
	X(vkGetPhysicalDeviceProperties2) \
	X(vkGetPhysicalDeviceFeatures) \
	X(vkGetPhysicalDeviceFeatures2) \
	X(vkGetPhysicalDeviceQueueFamilyProperties) \
	X(vkGetPhysicalDeviceMemoryProperties) \
	X(vkGetPhysicalDeviceFormatProperties) \
	X(vkEnumerateDeviceExtensionProperties) \
	X(vkCreateDevice) \
	X(vkCreateDebugUtilsMessengerEXT) \
	X(vkDestroyDebugUtilsMessengerEXT) \
	X(vkSetDebugUtilsObjectNameEXT) \
	X(vkDestroySurfaceKHR) \
	X(vkGetPhysicalDeviceSurfaceSupportKHR) \
	X(vkGetPhysicalDeviceSurfaceCapabilitiesKHR) \
	X(vkGetPhysicalDeviceSurfaceFormatsKHR) \
	X(vkGetPhysicalDeviceSurfacePresentModesKHR) \
	X(vkCreateHeadlessSurfaceEXT)

#define VE_VULKAN_DEVICE_FUNCTIONS(X) \
	X(vkDestroyDevice) \
	X(vkGetDeviceQueue) \
	X(vkDeviceWaitIdle) \
	X(vkQueueSubmit) \
	X(vkQueueWaitIdle) \
	X(vkCreateBuffer) \
	X(vkDestroyBuffer) \
	X(vkGetBufferMemoryRequirements) \
	X(vkAllocateMemory) \
	X(vkFreeMemory) \
	X(vkBindBufferMemory) \
	X(vkMapMemory) \
	X(vkUnmapMemory) \
	X(vkCreateImage) \
	X(vkDestroyImage) \
	X(vkGetImageMemoryRequirements) \
	X(vkBindImageMemory) \
	X(vkCreateImageView) \
	X(vkDestroyImageView) \
	X(vkCreateSampler) \
	X(vkDestroySampler) \
	X(vkCreateRenderPass) \
	X(vkDestroyRenderPass) \
	X(vkCreateFramebuffer) \
	X(vkDestroyFramebuffer) \
	X(vkCreateDescriptorSetLayout) \
	X(vkDestroyDescriptorSetLayout) \
	X(vkCreateDescriptorPool) \
	X(vkDestroyDescriptorPool) \
	X(vkAllocateDescriptorSets) \
	X(vkFreeDescriptorSets) \
	X(vkUpdateDescriptorSets) \
	X(vkCreatePipelineLayout) \
	X(vkDestroyPipelineLayout) \
	X(vkCreateGraphicsPipelines) \
	X(vkDestroyPipeline) \
	X(vkCreateShaderModule) \
	X(vkDestroyShaderModule) \
	X(vkCreateCommandPool) \
	X(vkDestroyCommandPool) \
	X(vkAllocateCommandBuffers) \
	X(vkFreeCommandBuffers) \
	X(vkBeginCommandBuffer) \
	X(vkEndCommandBuffer) \
	X(vkCreateSemaphore) \
	X(vkDestroySemaphore) \
	X(vkCreateFence) \
	X(vkDestroyFence) \
	X(vkWaitForFences) \
	X(vkResetFences) \
	X(vkCmdPipelineBarrier) \
	X(vkCmdCopyBuffer) \
	X(vkCmdCopyBufferToImage) \
	X(vkCmdCopyImageToBuffer) \
	X(vkCmdCopyImage) \
	X(vkCmdBlitImage) \
	X(vkCmdResolveImage) \
	X(vkCmdClearAttachments) \
	X(vkCmdBeginRenderPass) \
	X(vkCmdEndRenderPass) \
	X(vkCmdBindPipeline) \
	X(vkCmdBindDescriptorSets) \
	X(vkCmdBindVertexBuffers) \
	X(vkCmdBindIndexBuffer) \
	X(vkCmdDraw) \
	X(vkCmdDrawIndexed) \
	X(vkCmdPushConstants) \
	X(vkCmdSetViewport) \
	X(vkCmdSetScissor) \
	X(vkCmdSetStencilReference) \
	X(vkCmdSetBlendConstants) \
	X(vkCreateSwapchainKHR) \
	X(vkDestroySwapchainKHR) \
	X(vkGetSwapchainImagesKHR) \
	X(vkAcquireNextImageKHR) \
	X(vkQueuePresentKHR) \
	X(vkGetDeviceFaultInfoEXT) \
	X(vkCmdSetColorWriteEnableEXT)

// The pointers carry the Vulkan functions' own names but stay out of the program's dynamic symbol table:
// exported, they would take the place of the loader library's functions inside that library itself.
#define VE_VULKAN_HIDDEN __attribute__((visibility("hidden")))
#define VE_VULKAN_DECLARE(name) extern VE_VULKAN_HIDDEN PFN_##name name;
extern VE_VULKAN_HIDDEN PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr;
VE_VULKAN_GLOBAL_FUNCTIONS(VE_VULKAN_DECLARE)
VE_VULKAN_INSTANCE_FUNCTIONS(VE_VULKAN_DECLARE)
VE_VULKAN_DEVICE_FUNCTIONS(VE_VULKAN_DECLARE)
#undef VE_VULKAN_DECLARE

// Opens the Vulkan loader (VulkanLibrary, shared with the windows' surfaces) once per process and loads the
// global functions; raises "Could not load vulkan" when it does not open and "vkGetInstanceProcAddr not
// found" when the library lacks it. A failed attempt is tried again on the next call.
void LoadVulkanLibrary();

// Loads the instance and device functions through the instance. Functions of extensions the instance or
// driver lacks stay null.
void LoadVulkanInstanceFunctions(VkInstance instance);
