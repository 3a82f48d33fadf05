#include "RenderDevice/Vulkan/CommandBufferManager.h"

#include "RenderDevice/Vulkan/FramebufferManager.h"

CommandBufferManager::CommandBufferManager(VulkanDevice* device) : Device(device)
{
	// Not yet created: it reports itself lost, so the first presenting submission makes it.
	SwapChain = std::make_shared<VulkanSwapChain>(device);
	ImageAvailableSemaphore = SemaphoreBuilder().DebugName("ImageAvailableSemaphore").Create(device);
	RenderFinishedFence = FenceBuilder().DebugName("RenderFinishedFence").Create(device);
	TransferSemaphore = SemaphoreBuilder().Create(device);
	CommandPool = CommandPoolBuilder().QueueFamily(device->GraphicsFamily).DebugName("CommandPool").Create(device);
	Deletes = std::make_unique<DeleteList>();
}

CommandBufferManager::~CommandBufferManager()
{
	ResetDeleteList();
	TransferCommands.reset();
	DrawCommands.reset();
	CommandPool.reset();
	RenderFinishedFence.reset();
	TransferSemaphore.reset();
	RenderFinishedSemaphores.clear();
	ImageAvailableSemaphore.reset();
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
	if (!TransferCommands)
		return;
	TransferCommands->End();
	QueueSubmit().AddCommandBuffer(TransferCommands.get()).Execute(Device, Device->GraphicsQueue, RenderFinishedFence.get());
	RenderFinishedFence->WaitAndReset();
	TransferCommands.reset();
	TransferWaits++;
}

void CommandBufferManager::UpdateSwapChain(int width, int height)
{
	uint8_t vsync = GetVSync && GetVSync() ? 1 : 0;
	uint8_t hdr = GetHdr && GetHdr() ? 1 : 0;
	if (!SwapChain->Lost && SwapChain->Width == width && SwapChain->Height == height && vsync == LastVSync && hdr == LastHdr)
		return;
	LastVSync = vsync;
	LastHdr = hdr;
	if (Framebuffers)
		Framebuffers->DestroySwapChainFramebuffers();
	SwapChain->Create(width, height, vsync ? 2 : 3, vsync != 0, hdr != 0);
	SwapChainCreates++;
	if (Framebuffers && RenderPasses)
		Framebuffers->CreateSwapChainFramebuffers(RenderPasses, SwapChain.get());
	RenderFinishedSemaphores.clear();
	for (size_t i = 0; i < SwapChain->Images.size(); i++)
		RenderFinishedSemaphores.push_back(SemaphoreBuilder().DebugName("RenderFinishedSemaphore").Create(Device));
}

void CommandBufferManager::SubmitCommands(bool present, int width, int height)
{
	if (SubmitUploads)
		SubmitUploads();

	PresentImageIndex = -1;
	if (present)
	{
		UpdateSwapChain(width, height);
		PresentImageIndex = SwapChain->AcquireImage(ImageAvailableSemaphore.get());
		if (PresentImageIndex >= int32_t(RenderFinishedSemaphores.size()))
			PresentImageIndex = -1;
		if (PresentImageIndex >= 0 && DrawPresentTexture)
		{
			GetDrawCommands();
			DrawPresentTexture(width, height);
		}
	}

	bool transferred = false;
	if (TransferCommands)
	{
		TransferCommands->End();
		QueueSubmit().AddCommandBuffer(TransferCommands.get()).AddSignal(TransferSemaphore.get()).Execute(Device, Device->GraphicsQueue);
		transferred = true;
	}
	if (DrawCommands)
		DrawCommands->End();

	// One submission even without draw commands, so that the fence wait returns.
	QueueSubmit submit;
	if (DrawCommands)
		submit.AddCommandBuffer(DrawCommands.get());
	if (transferred)
		submit.AddWait(VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, TransferSemaphore.get());
	VulkanSemaphore* renderFinished = PresentImageIndex >= 0 ? RenderFinishedSemaphores[size_t(PresentImageIndex)].get() : nullptr;
	if (renderFinished)
	{
		submit.AddWait(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, ImageAvailableSemaphore.get());
		submit.AddSignal(renderFinished);
	}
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
	ResetDeleteList();
}

void CommandBufferManager::ResetDeleteList()
{
	std::unique_ptr<DeleteList> old = std::move(Deletes);
	Deletes = std::make_unique<DeleteList>();
}
