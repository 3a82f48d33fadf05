/*
 * Collects a frame's work in transfer and draw command buffers made on first use, submits them to
 * the graphics queue and presents the result. SubmitCommands either waits for the GPU on
 * RenderFinishedFence or passes to SubmitInFlight, which parks the command buffers and the delete
 * list in a slot until that slot's fence is waited for. PresentMutex guards the one-entry
 * hand-over to the present thread, QueueMutex the queue where a submission may overlap a present.
 * Elsewhere FinishPresent has to come before the queue or the swap chain is touched.
 */
#include "RenderDevice/Vulkan/CommandBufferManager.h"

#include "RenderDevice/Vulkan/FramebufferManager.h"

CommandBufferManager::CommandBufferManager(VulkanDevice* device) : Device(device)
{
	// Not yet created: it reports itself lost, so the first presenting submission makes it.
	SwapChain = std::make_shared<VulkanSwapChain>(device);
	for (SubmittedFrame& frame : Frames)
	{
		frame.ImageAvailable = SemaphoreBuilder().DebugName("ImageAvailableSemaphore").Create(device);
		frame.Fence = FenceBuilder().DebugName("FrameFence").Create(device);
	}
	RenderFinishedFence = FenceBuilder().DebugName("RenderFinishedFence").Create(device);
	TransferSemaphore = SemaphoreBuilder().Create(device);
	CommandPool = CommandPoolBuilder().QueueFamily(device->GraphicsFamily).DebugName("CommandPool").Create(device);
	Deletes = std::make_unique<DeleteList>();
}

CommandBufferManager::~CommandBufferManager()
{
	// The thread uses the queue, the swap chain and a slot's fence, so it must end before the idle
	// wait and before any of them is destroyed.
	StopPresentThread();
	if (Device && Device->Device)
		vkDeviceWaitIdle(Device->Device);
	for (SubmittedFrame& frame : Frames)
		frame.Release();
	ResetDeleteList();
	// Command buffers go before the pool they were allocated from.
	TransferCommands.reset();
	DrawCommands.reset();
	CommandPool.reset();
	RenderFinishedFence.reset();
	TransferSemaphore.reset();
	RenderFinishedSemaphores.clear();
	for (SubmittedFrame& frame : Frames)
	{
		frame.ImageAvailable.reset();
		frame.Fence.reset();
	}
	SwapChain.reset();
	Deletes.reset();
}

VulkanCommandBuffer* CommandBufferManager::GetDrawCommands()
{
	if (!DrawCommands)
	{
		DrawCommands = std::make_unique<VulkanCommandBuffer>(CommandPool.get());
		DrawCommands->Begin();
	}
	return DrawCommands.get();
}

VulkanCommandBuffer* CommandBufferManager::GetTransferCommands()
{
	if (!TransferCommands)
	{
		TransferCommands = std::make_unique<VulkanCommandBuffer>(CommandPool.get());
		TransferCommands->Begin();
	}
	return TransferCommands.get();
}

void CommandBufferManager::SubmitTransferAndWait()
{
	if (SubmitUploads)
		SubmitUploads();
	// Tested after the hook, which may have recorded the first transfer commands of the frame.
	if (!TransferCommands)
		return;
	// The submission below does not take QueueMutex, so no present may be running.
	FinishPresent();
	TransferCommands->End();
	// TransferSemaphore is left out: no draw submission would wait for this signal, and the
	// semaphore would still be signalled when SubmitTransfers signals it next.
	QueueSubmit().AddCommandBuffer(TransferCommands.get()).Execute(Device, Device->GraphicsQueue, RenderFinishedFence.get());
	RenderFinishedFence->WaitAndReset();
	TransferCommands.reset();
	TransferWaits++;
}

void CommandBufferManager::UpdateSwapChain(int width, int height)
{
	uint8_t vsync = GetVSync && GetVSync() ? 1 : 0;
	uint8_t hdr = GetHdr && GetHdr() ? 1 : 0;
	// A new swap chain reports Lost, so the first call gets past this test; later ones do so after
	// a loss or a change of size, vsync or HDR.
	if (!SwapChain->Lost && SwapChain->Width == width && SwapChain->Height == height && vsync == LastVSync && hdr == LastHdr)
		return;
	LastVSync = vsync;
	LastHdr = hdr;
	// The frames in flight draw into the old swap chain's framebuffers.
	WaitForFrames();
	if (Framebuffers)
		Framebuffers->DestroySwapChainFramebuffers();
	SwapChain->Create(width, height, vsync ? 2 : 3, vsync != 0, hdr != 0);
	SwapChainCreates++;
	if (Framebuffers && RenderPasses)
		Framebuffers->CreateSwapChainFramebuffers(RenderPasses, SwapChain.get());
	RenderFinishedSemaphores.clear();
	// One semaphore per image, not per frame slot: a present may still be using its semaphore
	// until the same image is acquired again.
	for (size_t i = 0; i < SwapChain->Images.size(); i++)
		RenderFinishedSemaphores.push_back(SemaphoreBuilder().DebugName("RenderFinishedSemaphore").Create(Device));
}

void CommandBufferManager::SubmitCommands(bool present, int width, int height, bool inFlight)
{
	if (SubmitUploads)
		SubmitUploads();
	if (inFlight)
	{
		SubmitInFlight(present, width, height);
		return;
	}
	FinishPresent();

	// This path leaves FrameSlot as it is: the slot is free again on return, since the GPU has
	// finished by then.
	SubmittedFrame& frame = Frames[FrameSlot];
	AcquireForPresent(frame, present, width, height);

	// One submission even without draw commands, so that the fence wait returns.
	QueueSubmit submit;
	// The argument is evaluated first, so the transfers are on the queue before the submission
	// that waits for them.
	AddDrawing(submit, SubmitTransfers());
	VulkanSemaphore* renderFinished = AddPresentSync(submit, frame);
	submit.Execute(Device, Device->GraphicsQueue, RenderFinishedFence.get());

	if (renderFinished)
	{
		SwapChain->Present(PresentImageIndex, renderFinished);
		if (!SwapChain->Lost)
			PresentCount++;
	}
	RenderFinishedFence->WaitAndReset();
	DrawCommands.reset();
	TransferCommands.reset();
	// Must follow the fence wait, as the commands just run may have used the objects in the list.
	ResetDeleteList();
	// Everything submitted before has finished as well.
	for (int slot = 0; slot < FrameSlots; slot++)
		WaitForSlot(slot);
}

void CommandBufferManager::AcquireForPresent(SubmittedFrame& frame, bool present, int width, int height)
{
	// Stays -1 without an image, which makes AddPresentSync answer null and the callers skip the
	// present.
	PresentImageIndex = -1;
	if (!present)
		return;
	UpdateSwapChain(width, height);
	PresentImageIndex = SwapChain->AcquireImage(frame.ImageAvailable.get());
	// An index without a semaphore counts as no image, which keeps the lookup in AddPresentSync in
	// range.
	if (PresentImageIndex >= int32_t(RenderFinishedSemaphores.size()))
		PresentImageIndex = -1;
	if (PresentImageIndex >= 0 && DrawPresentTexture)
	{
		// Makes sure a begun command buffer exists for the hook. In flight, the scene's buffer has
		// already moved to the slot, so this starts a new one holding just the present pass.
		GetDrawCommands();
		DrawPresentTexture(width, height);
	}
}

void CommandBufferManager::AddDrawing(QueueSubmit& submit, bool transferred)
{
	if (DrawCommands)
	{
		DrawCommands->End();
		submit.AddCommandBuffer(DrawCommands.get());
	}
	// Added even without draw commands: the wait unsignals the semaphore, which the next
	// SubmitTransfers needs.
	if (transferred)
		submit.AddWait(VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, TransferSemaphore.get());
}

VulkanSemaphore* CommandBufferManager::AddPresentSync(QueueSubmit& submit, SubmittedFrame& frame)
{
	if (PresentImageIndex < 0)
		return nullptr;
	VulkanSemaphore* renderFinished = RenderFinishedSemaphores[size_t(PresentImageIndex)].get();
	submit.AddWait(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, frame.ImageAvailable.get());
	submit.AddSignal(renderFinished);
	return renderFinished;
}

bool CommandBufferManager::SubmitTransfers()
{
	if (!TransferCommands)
		return false;
	TransferCommands->End();
	// The GPU goes on reading the command buffer after this returns, so the callers keep it until
	// a fence has been waited for.
	QueueSubmit().AddCommandBuffer(TransferCommands.get()).AddSignal(TransferSemaphore.get()).Execute(Device, Device->GraphicsQueue);
	return true;
}

void CommandBufferManager::SubmitInFlight(bool present, int width, int height)
{
	SubmittedFrame& frame = Frames[FrameSlot];

	// The frame's drawing goes to the queue at once, while the present thread may still be handing the
	// last frame to the window: the GPU draws this one meanwhile. Only the present pass needs an image.
	{
		std::lock_guard<std::mutex> queue(QueueMutex);
		bool transferred = SubmitTransfers();
		if (DrawCommands || transferred)
		{
			QueueSubmit scene;
			AddDrawing(scene, transferred);
			// Needs no fence of its own: the frame's fence goes with a later submission to the
			// same queue and so covers this one too.
			scene.Execute(Device, Device->GraphicsQueue);
		}
	}
	// Moved out before AcquireForPresent, which would otherwise record the present pass into a
	// buffer already ended and submitted.
	frame.DrawCommands = std::move(DrawCommands);
	frame.TransferCommands = std::move(TransferCommands);
	FinishPresent();

	AcquireForPresent(frame, present, width, height);

	// The present pass, or nothing, with the frame's fence.
	QueueSubmit last;
	AddDrawing(last, false);
	VulkanSemaphore* renderFinished = AddPresentSync(last, frame);
	// Submitted even when empty, because WaitForSlot relies on the fence being signalled. The
	// transfer semaphore was consumed by the scene submission, hence the false above.
	last.Execute(Device, Device->GraphicsQueue, frame.Fence.get());

	frame.PresentCommands = std::move(DrawCommands);
	frame.Deletes = std::move(Deletes);
	Deletes = std::make_unique<DeleteList>();
	frame.Pending = true;
	if (renderFinished)
		StartPresent(PresentImageIndex, renderFinished, frame.Fence.get());
	// With two slots the index goes 0, 1, 0. The wait comes before the hook, so the slot's buffers
	// are no longer read by the GPU when the hook switches to them.
	FrameSlot = (FrameSlot + 1) % FrameSlots;
	WaitForSlot(FrameSlot);
	if (FrameSlotChanged)
		FrameSlotChanged(FrameSlot);
}

void CommandBufferManager::WaitForSlot(int slot)
{
	SubmittedFrame& frame = Frames[slot];
	if (!frame.Pending)
		return;
	frame.Pending = false;
	// Resets the fence, so the present thread must not be waiting on it still; the callers have
	// run FinishPresent since that slot's present was queued.
	frame.Fence->WaitAndReset();
	frame.Release();
}

void CommandBufferManager::WaitForFrames()
{
	FinishPresent();
	for (int slot = 0; slot < FrameSlots; slot++)
		WaitForSlot(slot);
}

// There is room for one queued present, so the caller must have run FinishPresent since the last
// one.
void CommandBufferManager::StartPresent(int index, VulkanSemaphore* renderFinished, VulkanFence* drawn)
{
	if (!PresentThread.joinable())
	{
		PresentThread = std::thread([this] {
			std::unique_lock<std::mutex> lock(PresentMutex);
			while (true)
			{
				PresentChanged.wait(lock, [this] { return PresentQueued || PresentStopping; });
				// Stopping does not drop a queued present: the thread carries it out, then returns
				// on the next pass.
				if (!PresentQueued)
					return;
				int image = QueuedImage;
				VulkanSemaphore* semaphore = QueuedSemaphore;
				VulkanFence* fence = QueuedFence;
				lock.unlock();
				std::exception_ptr error;
				try
				{
					// A software device's present lasts until the frame is drawn: wait for it here, without
					// the queue, so that the next frame can be submitted meanwhile.
					fence->Wait();
					std::lock_guard<std::mutex> queue(QueueMutex);
					SwapChain->Present(image, semaphore);
				}
				catch (...)
				{
					// An exception leaving the thread would end the process, so it is kept for
					// FinishPresent to rethrow.
					error = std::current_exception();
				}
				lock.lock();
				PresentError = error;
				// Cleared after the present, not when it is picked up, since FinishPresent takes
				// this flag as proof that the queue and swap chain are free.
				PresentQueued = false;
				PresentChanged.notify_all();
			}
		});
	}
	{
		std::lock_guard<std::mutex> lock(PresentMutex);
		QueuedImage = index;
		QueuedSemaphore = renderFinished;
		QueuedFence = drawn;
		PresentQueued = true;
	}
	// Counted before the outcome is known; FinishPresent takes it back if the swap chain was lost.
	PresentCount++;
	PresentChanged.notify_all();
}

void CommandBufferManager::FinishPresent()
{
	if (!PresentThread.joinable())
		return;
	std::exception_ptr error;
	{
		std::unique_lock<std::mutex> lock(PresentMutex);
		PresentChanged.wait(lock, [this] { return !PresentQueued; });
		error = PresentError;
		PresentError = nullptr;
	}
	// A present that found the swap chain out of date did not show its image.
	if (SwapChain->Lost && PresentCount > 0 && QueuedSemaphore)
		PresentCount--;
	// Keeps a second call from taking the same present off the count again.
	QueuedSemaphore = nullptr;
	if (error)
		std::rethrow_exception(error);
}

void CommandBufferManager::StopPresentThread()
{
	if (!PresentThread.joinable())
		return;
	{
		std::lock_guard<std::mutex> lock(PresentMutex);
		// Set under the mutex so the thread cannot miss it between testing its condition and going
		// to sleep.
		PresentStopping = true;
	}
	PresentChanged.notify_all();
	PresentThread.join();
}

void CommandBufferManager::ResetDeleteList()
{
	// The old list is destroyed on return, with the new one already in place.
	std::unique_ptr<DeleteList> old = std::move(Deletes);
	Deletes = std::make_unique<DeleteList>();
}
