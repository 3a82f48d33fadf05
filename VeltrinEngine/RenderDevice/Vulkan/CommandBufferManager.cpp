#include "RenderDevice/Vulkan/CommandBufferManager.h"

CommandBufferManager::CommandBufferManager(VulkanDevice* device) : Device(device)
{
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
	ImageAvailableSemaphore.reset();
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

void CommandBufferManager::SubmitCommands()
{
	if (SubmitUploads)
		SubmitUploads();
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
	submit.Execute(Device, Device->GraphicsQueue, RenderFinishedFence.get());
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
