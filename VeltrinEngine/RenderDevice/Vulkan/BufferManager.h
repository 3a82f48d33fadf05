#pragma once

#include "RenderDevice/Vulkan/VulkanObjects.h"

#include <cstdint>
#include <memory>

// The three persistently mapped buffers of the device: scene vertices, scene indices, texture uploads.
class BufferManager
{
public:
	static constexpr VkDeviceSize SceneVertexBufferSize = 83886080; // 1,048,576 vertices of 80 bytes
	static constexpr VkDeviceSize SceneIndexBufferSize = 4194304;   // 1,048,576 32-bit indices
	static constexpr VkDeviceSize UploadBufferSize = 67108864;      // 64 MiB

	// A buffer that cannot be mapped raises "Could not map " + its name: drawing writes through the mapping.
	explicit BufferManager(VulkanDevice* device);

	std::unique_ptr<VulkanBuffer> SceneVertexBuffer;
	std::unique_ptr<VulkanBuffer> SceneIndexBuffer;
	std::unique_ptr<VulkanBuffer> UploadBuffer;
	void* SceneVertices = nullptr;
	uint32_t* SceneIndexes = nullptr;
	void* UploadData = nullptr;
	VulkanDevice* Device;
};
