#pragma once

#include "RenderDevice/Vulkan/VulkanObjects.h"

#include <cstdint>
#include <memory>

// The three persistently mapped buffers of the device: scene vertices, scene indices, texture uploads. Each
// frame slot has its own three (a frame is recorded into one while the GPU may still read the other's);
// the members below are those of the slot being recorded.
class BufferManager
{
public:
	static constexpr VkDeviceSize SceneVertexBufferSize = 83886080; // 1,048,576 vertices of 80 bytes
	static constexpr VkDeviceSize SceneIndexBufferSize = 4194304;   // 1,048,576 32-bit indices
	static constexpr VkDeviceSize UploadBufferSize = 67108864;      // 64 MiB
	static constexpr int FrameSlots = 2;

	// A buffer that cannot be mapped raises "Could not map " + its name: drawing writes through the mapping.
	explicit BufferManager(VulkanDevice* device);

	// Makes the slot's buffers the current ones.
	void SelectFrame(int slot);

	VulkanBuffer* SceneVertexBuffer = nullptr;
	VulkanBuffer* SceneIndexBuffer = nullptr;
	VulkanBuffer* UploadBuffer = nullptr;
	void* SceneVertices = nullptr;
	uint32_t* SceneIndexes = nullptr;
	void* UploadData = nullptr;
	VulkanDevice* Device;

private:
	struct FrameBuffers
	{
		std::unique_ptr<VulkanBuffer> SceneVertexBuffer;
		std::unique_ptr<VulkanBuffer> SceneIndexBuffer;
		std::unique_ptr<VulkanBuffer> UploadBuffer;
	};
	FrameBuffers Frames[FrameSlots];
};
