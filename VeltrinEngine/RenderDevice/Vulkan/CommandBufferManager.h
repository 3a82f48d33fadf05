#pragma once

#include "RenderDevice/Vulkan/VulkanBuilders.h"
#include "RenderDevice/Vulkan/VulkanSwapChain.h"

#include <functional>
#include <memory>
#include <vector>

// Objects released during a frame, destroyed once the GPU has finished it.
struct DeleteList
{
	std::vector<std::unique_ptr<VulkanImage>> Images;
	std::vector<std::unique_ptr<VulkanImageView>> ImageViews;
	std::vector<std::unique_ptr<VulkanBuffer>> Buffers;
	std::vector<std::unique_ptr<VulkanDescriptorSet>> DescriptorSets;

	~DeleteList()
	{
		DescriptorSets.clear();
		Buffers.clear();
		ImageViews.clear();
		Images.clear();
	}
};

class FramebufferManager;
class RenderPassManager;

// The frame's command buffers and their submission: transfer commands (texture uploads) are submitted
// before the draw commands, which wait for them, and every frame ends waiting for its fence. A presenting
// submission keeps the swap chain up to date, acquires an image and has the finished frame drawn into it.
class CommandBufferManager
{
public:
	explicit CommandBufferManager(VulkanDevice* device);
	~CommandBufferManager();

	VulkanCommandBuffer* GetDrawCommands();
	VulkanCommandBuffer* GetTransferCommands();

	// Records the pending uploads before each submission.
	std::function<void()> SubmitUploads;

	// The pending uploads and transfer commands now, alone, and the wait for them.
	void SubmitTransferAndWait();
	// Ends the frame: transfer and draw submissions, the fence wait, the delete list; with present, the
	// swap chain for width x height pixels and the presentation of its acquired image.
	void SubmitCommands(bool present = false, int width = 0, int height = 0);
	void ResetDeleteList();

	// What a presenting submission needs of the device: the settings the swap chain is made with, the
	// parts that follow it, and the present pass recorded once an image is acquired.
	std::function<bool()> GetVSync;
	std::function<bool()> GetHdr;
	std::function<void(int width, int height)> DrawPresentTexture;
	FramebufferManager* Framebuffers = nullptr;
	RenderPassManager* RenderPasses = nullptr;

	// Synchronous transfer submissions and presented images since construction (for the checks).
	int TransferWaits = 0;
	int PresentCount = 0;
	// Times the swap chain was (re)made.
	int SwapChainCreates = 0;

	std::unique_ptr<DeleteList> Deletes;
	std::shared_ptr<VulkanSwapChain> SwapChain;
	int32_t PresentImageIndex = -1;
	uint8_t LastVSync = 0;
	uint8_t LastHdr = 0;
	VulkanDevice* Device;
	std::unique_ptr<VulkanSemaphore> ImageAvailableSemaphore;
	std::vector<std::unique_ptr<VulkanSemaphore>> RenderFinishedSemaphores;
	std::unique_ptr<VulkanSemaphore> TransferSemaphore;
	std::unique_ptr<VulkanFence> RenderFinishedFence;
	std::unique_ptr<VulkanCommandPool> CommandPool;
	std::unique_ptr<VulkanCommandBuffer> DrawCommands;
	std::unique_ptr<VulkanCommandBuffer> TransferCommands;

private:
	void UpdateSwapChain(int width, int height);
};
