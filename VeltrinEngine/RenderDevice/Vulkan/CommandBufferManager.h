#pragma once

#include "RenderDevice/Vulkan/VulkanBuilders.h"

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

// The frame's command buffers and their submission: transfer commands (texture uploads) are submitted
// before the draw commands, which wait for them, and every frame ends waiting for its fence.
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
	// Ends the frame without presenting: transfer and draw submissions, the fence wait, the delete list.
	void SubmitCommands();
	void ResetDeleteList();

	// Synchronous transfer submissions made since construction (for the checks).
	int TransferWaits = 0;

	std::unique_ptr<DeleteList> Deletes;
	VulkanDevice* Device;
	std::unique_ptr<VulkanSemaphore> ImageAvailableSemaphore;
	std::unique_ptr<VulkanSemaphore> TransferSemaphore;
	std::unique_ptr<VulkanFence> RenderFinishedFence;
	std::unique_ptr<VulkanCommandPool> CommandPool;
	std::unique_ptr<VulkanCommandBuffer> DrawCommands;
	std::unique_ptr<VulkanCommandBuffer> TransferCommands;
};
