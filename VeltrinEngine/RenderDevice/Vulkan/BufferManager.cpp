/*
 * Gives each frame slot its own vertex, index and upload buffer in memory the CPU writes directly,
 * and exposes one slot's set through the public pointers. The constructor creates and maps them
 * all and ends on slot 0. SelectFrame then just switches the pointers, so an address read before a
 * switch still leads into the other slot's memory.
 */
#include "RenderDevice/Vulkan/BufferManager.h"

namespace
{
	std::unique_ptr<VulkanBuffer> MakeMapped(VulkanDevice* device, VkDeviceSize size, VkBufferUsageFlags usage, const char* name)
	{
		// Host-coherent memory lets the GPU see CPU writes without explicit flushes.
		return BufferBuilder()
			.Size(size)
			.Usage(usage)
			.MemoryProperties(VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
				VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT)
			.Mapped(true)
			.DebugName(name)
			.Create(device);
	}
}

BufferManager::BufferManager(VulkanDevice* device) : Device(device)
{
	for (FrameBuffers& frame : Frames)
	{
		frame.SceneVertexBuffer = MakeMapped(device, SceneVertexBufferSize, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, "SceneVertexBuffer");
		frame.SceneVertexBuffer->Map();
		frame.SceneIndexBuffer = MakeMapped(device, SceneIndexBufferSize, VK_BUFFER_USAGE_INDEX_BUFFER_BIT, "SceneIndexBuffer");
		frame.SceneIndexBuffer->Map();
		frame.UploadBuffer = MakeMapped(device, UploadBufferSize, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, "UploadBuffer");
		frame.UploadBuffer->Map();
	}
	SelectFrame(0);
}

void BufferManager::SelectFrame(int slot)
{
	// The slot is not range-checked: it must be 0 or 1.
	FrameBuffers& frame = Frames[slot];
	SceneVertexBuffer = frame.SceneVertexBuffer.get();
	SceneVertices = SceneVertexBuffer->Map();
	SceneIndexBuffer = frame.SceneIndexBuffer.get();
	SceneIndexes = static_cast<uint32_t*>(SceneIndexBuffer->Map());
	UploadBuffer = frame.UploadBuffer.get();
	UploadData = UploadBuffer->Map();
}
