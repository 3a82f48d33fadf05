#pragma once

#include "RenderDevice/Vulkan/BufferManager.h"
#include "RenderDevice/Vulkan/VulkanBuilders.h"
#include "RenderDevice/Vulkan/VulkanSwapChain.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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
// before the draw commands, which wait for them. A presenting submission keeps the swap chain up to date,
// acquires an image and has the finished frame drawn into it.
//
// A submission either waits for the GPU before it returns, or (a frame in flight) hands its image to the
// present thread and returns at once: the caller records the next frame into the other of two frame slots
// while the GPU draws this one, and the slot is waited for only when it comes round again. A frame in
// flight is submitted in two parts: its drawing at once, its present pass once the last present has ended
// and an image is acquired. The present thread waits for the frame's fence (a software device's present
// would otherwise hold the queue until the frame is drawn) and holds the queue only while it presents;
// every other use of the queue or the swap chain first waits for that present to end.
class CommandBufferManager
{
public:
	static constexpr int FrameSlots = BufferManager::FrameSlots;

	explicit CommandBufferManager(VulkanDevice* device);
	~CommandBufferManager();

	VulkanCommandBuffer* GetDrawCommands();
	VulkanCommandBuffer* GetTransferCommands();

	// Records the pending uploads before each submission.
	std::function<void()> SubmitUploads;

	// The pending uploads and transfer commands now, alone, and the wait for them.
	void SubmitTransferAndWait();
	// Ends the frame: transfer and draw submissions, the fence wait, the delete list; with present, the
	// swap chain for width x height pixels and the presentation of its acquired image. With inFlight the
	// frame is not waited for: its objects stay alive in its slot and the next frame uses the other slot.
	void SubmitCommands(bool present = false, int width = 0, int height = 0, bool inFlight = false);
	void ResetDeleteList();
	// Waits for the present thread's last present (rethrowing its failure) and for every frame in flight.
	void WaitForFrames();
	// Waits for the present thread's last present: the queue and the swap chain are the caller's again.
	void FinishPresent();

	// The slot the frame being recorded writes its per-frame buffers into, and the hook told when it changes.
	int FrameSlot = 0;
	std::function<void(int slot)> FrameSlotChanged;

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
	std::vector<std::unique_ptr<VulkanSemaphore>> RenderFinishedSemaphores;
	std::unique_ptr<VulkanSemaphore> TransferSemaphore;
	std::unique_ptr<VulkanFence> RenderFinishedFence;
	std::unique_ptr<VulkanCommandPool> CommandPool;
	std::unique_ptr<VulkanCommandBuffer> DrawCommands;
	std::unique_ptr<VulkanCommandBuffer> TransferCommands;

private:
	// What a submitted frame still uses until its fence is signalled.
	struct SubmittedFrame
	{
		std::unique_ptr<VulkanFence> Fence;
		std::unique_ptr<VulkanSemaphore> ImageAvailable;
		std::unique_ptr<VulkanCommandBuffer> DrawCommands;
		std::unique_ptr<VulkanCommandBuffer> PresentCommands;
		std::unique_ptr<VulkanCommandBuffer> TransferCommands;
		std::unique_ptr<DeleteList> Deletes;
		bool Pending = false;

		// Lets go of what the frame's drawing used, once it is drawn.
		void Release()
		{
			Deletes.reset();
			TransferCommands.reset();
			DrawCommands.reset();
			PresentCommands.reset();
		}
	};
	SubmittedFrame Frames[FrameSlots];

	void UpdateSwapChain(int width, int height);
	// With present: the swap chain kept up to date, an image acquired and the present pass recorded.
	void AcquireForPresent(SubmittedFrame& frame, bool present, int width, int height);
	bool SubmitTransfers();
	// Ends the draw commands, if any, and adds them to the submission, waiting for the transfers when some
	// went out.
	void AddDrawing(QueueSubmit& submit, bool transferred);
	// With an image to present: the submission waits for the image and signals the semaphore the present
	// waits for, which it answers (else null).
	VulkanSemaphore* AddPresentSync(QueueSubmit& submit, SubmittedFrame& frame);
	void SubmitInFlight(bool present, int width, int height);
	void WaitForSlot(int slot);
	// Presents the image once the fence says its frame is drawn.
	void StartPresent(int index, VulkanSemaphore* renderFinished, VulkanFence* drawn);
	void StopPresentThread();

	std::thread PresentThread;
	std::mutex PresentMutex;
	std::condition_variable PresentChanged;
	bool PresentQueued = false;
	bool PresentStopping = false;
	int QueuedImage = -1;
	VulkanSemaphore* QueuedSemaphore = nullptr;
	VulkanFence* QueuedFence = nullptr;
	// Held by the present thread while it presents, and by a submission that may overlap a present.
	std::mutex QueueMutex;
	std::exception_ptr PresentError;
};
