#pragma once

#include "RenderDevice/Vulkan/VulkanLoader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VulkanAllocator;

// The text of a Vulkan result ("success", "device lost", ...; "vkResult N" for one without a name).
std::string VkResultToString(VkResult result);

// Logs "[" + category + "] " + text. The debug messenger calls it from the driver's threads; the log
// appends each message under its lock.
void LogCategoryMessage(const char* category, const std::string& text);

// The instance and its debug messenger, shared by the device and the surfaces made from it.
class VulkanInstance
{
public:
	~VulkanInstance();

	VkInstance Instance = VK_NULL_HANDLE;
	VkDebugUtilsMessengerEXT Messenger = VK_NULL_HANDLE;
	bool DebugLayer = false;
	std::vector<std::string> EnabledExtensions;
	uint32_t ApiVersion = VK_API_VERSION_1_0;

	bool HasExtension(const std::string& name) const;
};

class InstanceBuilder
{
public:
	InstanceBuilder& RequireExtension(const std::string& name);
	InstanceBuilder& OptionalExtension(const std::string& name);
	// Validation and debug naming.
	InstanceBuilder& DebugLayer(bool enable);
	// Raises "Could not create vulkan instance" (a required extension missing included).
	std::shared_ptr<VulkanInstance> Create();

private:
	std::vector<std::string> Required;
	std::vector<std::string> Optional;
	bool Debug = false;
};

// A surface and the instance it belongs to; destroyed with its last holder.
class VulkanSurface
{
public:
	VulkanSurface(std::shared_ptr<VulkanInstance> instance, VkSurfaceKHR surface) : Instance(std::move(instance)), Surface(surface) {}
	~VulkanSurface();
	VulkanSurface(const VulkanSurface&) = delete;
	VulkanSurface& operator=(const VulkanSurface&) = delete;

	// A surface without a window (VK_EXT_headless_surface on the instance).
	static std::shared_ptr<VulkanSurface> CreateHeadless(std::shared_ptr<VulkanInstance> instance);

	std::shared_ptr<VulkanInstance> Instance;
	VkSurfaceKHR Surface = VK_NULL_HANDLE;
};

// The descriptor-indexing features the bindless texture array needs, as the device enabled them.
struct DescriptorIndexingFeatures
{
	bool SampledImageArrayNonUniformIndexing = false;
	bool SampledImageUpdateAfterBind = false;
	bool PartiallyBound = false;
	bool VariableDescriptorCount = false;
	bool RuntimeDescriptorArray = false;
	// Optional: lets new textures enter the array while a frame in flight still reads it.
	bool UpdateUnusedWhilePending = false;

	bool All() const { return SampledImageArrayNonUniformIndexing && SampledImageUpdateAfterBind && PartiallyBound && VariableDescriptorCount && RuntimeDescriptorArray; }
};

// The chosen physical device and the logical device made on it, with its memory allocator and queue.
class VulkanDevice
{
public:
	~VulkanDevice();
	VulkanDevice() = default;
	VulkanDevice(const VulkanDevice&) = delete;
	VulkanDevice& operator=(const VulkanDevice&) = delete;

	std::shared_ptr<VulkanInstance> Instance;
	std::shared_ptr<VulkanSurface> Surface;
	VkPhysicalDevice PhysicalDevice = VK_NULL_HANDLE;
	VkPhysicalDeviceProperties Properties = {};
	VkPhysicalDeviceMemoryProperties MemoryProperties = {};
	VkPhysicalDeviceFeatures EnabledFeatures = {};
	DescriptorIndexingFeatures DescriptorIndexing;
	// VK_EXT_color_write_enable with its feature: pipelines may switch their attachments' writes per draw.
	bool ColorWriteEnable = false;
	// The scene's depth and stencil: 24-bit depth where the device draws into and samples it (half the
	// memory traffic of 32-bit float depth with its separate stencil, and the same precision over the far
	// half of the depth range, where the scene lies), else 32-bit float depth.
	VkFormat DepthStencilFormat = VK_FORMAT_D32_SFLOAT_S8_UINT;
	std::vector<std::string> EnabledExtensions;
	VkDevice Device = VK_NULL_HANDLE;
	VkQueue GraphicsQueue = VK_NULL_HANDLE;
	uint32_t GraphicsFamily = 0;
	std::unique_ptr<VulkanAllocator> Allocator;

	bool HasExtension(const std::string& name) const;
	// Names the object for debuggers; does nothing unless the instance has the debug layer.
	void SetObjectName(const std::string& name, uint64_t handle, VkObjectType type) const;
	// The device-fault report: a description and further lines, both empty without VK_EXT_device_fault.
	void GetFaultReport(std::string& description, std::vector<std::string>& lines) const;

	// The largest sample count of 1, 2, 4, 8, 16, 32, 64 that colour, depth and stencil images all
	// support and that is at most the request.
	int GetSupportedSampleCount(int requested) const;
};

// Raises message + ": " + the result's text for a failed result; a lost device logs its fault report first.
void CheckVulkanResult(const VulkanDevice* device, VkResult result, const char* message);

class DeviceBuilder
{
public:
	DeviceBuilder& OptionalExtension(const std::string& name);
	// Requires presentation to the surface, which makes VK_KHR_swapchain required.
	DeviceBuilder& Surface(std::shared_ptr<VulkanSurface> surface);
	// The index among the suitable devices; the first when out of range.
	DeviceBuilder& SelectDevice(int index);
	std::shared_ptr<VulkanDevice> Create(std::shared_ptr<VulkanInstance> instance);

private:
	std::vector<std::string> Optional;
	std::shared_ptr<VulkanSurface> PresentSurface;
	int DeviceIndex = 0;
};

// One piece of device memory as the allocator handed it out.
struct VulkanAllocation
{
	VkDeviceMemory Memory = VK_NULL_HANDLE;
	VkDeviceSize Offset = 0;
	VkDeviceSize Size = 0;
	uint32_t MemoryType = 0;
	void* Mapped = nullptr; // the persistent mapping of a mapped allocation
	int Block = -1;         // the shared block it lives in, -1 for a dedicated allocation
};

// The device's memory: a memory type chosen by required and preferred property flags; buffers and large
// images get memory of their own, other images share 64 MiB blocks with alignment and the device's
// bufferImageGranularity honoured; mapped allocations stay mapped for their lifetime.
class VulkanAllocator
{
public:
	static constexpr VkDeviceSize BlockSize = 64ull * 1024 * 1024;
	// Images of this size or more get memory of their own.
	static constexpr VkDeviceSize DedicatedImageSize = 16ull * 1024 * 1024;

	explicit VulkanAllocator(VulkanDevice* device) : Device(device) {}
	~VulkanAllocator();

	// The memory type for the requirement's type bits with all required flags and as many preferred ones
	// as possible; -1 when none has the required flags.
	int FindMemoryType(uint32_t typeBits, VkMemoryPropertyFlags required, VkMemoryPropertyFlags preferred) const;

	// Raises message + ": " + the result when the memory cannot be had.
	VulkanAllocation Allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags required, VkMemoryPropertyFlags preferred, bool dedicated, bool mapped, const char* message);
	void Free(const VulkanAllocation& allocation);

	// Shared blocks now in use (for the checks).
	size_t GetBlockCount() const { return Blocks.size(); }

private:
	struct Range
	{
		VkDeviceSize Offset;
		VkDeviceSize Size;
	};
	struct Block
	{
		VkDeviceMemory Memory = VK_NULL_HANDLE;
		uint32_t MemoryType = 0;
		std::vector<Range> Free; // sorted by offset, neighbours merged
		int Used = 0;
	};

	bool AllocateFromBlock(Block& block, const VkMemoryRequirements& requirements, VulkanAllocation& out);

	VulkanDevice* Device;
	std::vector<std::unique_ptr<Block>> Blocks;
};

class VulkanBuffer
{
public:
	~VulkanBuffer();
	VulkanBuffer(const VulkanBuffer&) = delete;
	VulkanBuffer& operator=(const VulkanBuffer&) = delete;

	// The persistent mapping; raises "Could not map " + the debug name when the buffer is not mappable.
	void* Map();
	void Unmap() {}

	VulkanDevice* Device = nullptr;
	VkBuffer Buffer = VK_NULL_HANDLE;
	VulkanAllocation Allocation;
	VkDeviceSize Size = 0;
	std::string DebugName;

private:
	friend class BufferBuilder;
	VulkanBuffer() = default;
};

class BufferBuilder
{
public:
	// Sizes below 16 are raised to 16.
	BufferBuilder& Size(VkDeviceSize size);
	BufferBuilder& Usage(VkBufferUsageFlags usage);
	BufferBuilder& MemoryProperties(VkMemoryPropertyFlags required, VkMemoryPropertyFlags preferred);
	// Created mapped, in memory of its own.
	BufferBuilder& Mapped(bool mapped);
	BufferBuilder& MinAlignment(VkDeviceSize alignment);
	BufferBuilder& DebugName(const std::string& name);
	// Raises "Could not allocate memory for vulkan buffer".
	std::unique_ptr<VulkanBuffer> Create(VulkanDevice* device);

private:
	VkDeviceSize BufferSize = 16;
	VkBufferUsageFlags BufferUsage = 0;
	VkMemoryPropertyFlags Required = 0;
	VkMemoryPropertyFlags Preferred = 0;
	bool CreateMapped = false;
	VkDeviceSize Alignment = 0;
	std::string Name;
};

class VulkanCommandPool
{
public:
	VulkanCommandPool(VulkanDevice* device, VkCommandPool pool) : Device(device), Pool(pool) {}
	~VulkanCommandPool();
	VulkanCommandPool(const VulkanCommandPool&) = delete;
	VulkanCommandPool& operator=(const VulkanCommandPool&) = delete;

	VulkanDevice* Device;
	VkCommandPool Pool;
};

class CommandPoolBuilder
{
public:
	CommandPoolBuilder& QueueFamily(uint32_t family);
	CommandPoolBuilder& DebugName(const std::string& name);
	// Raises "Could not create command pool".
	std::unique_ptr<VulkanCommandPool> Create(VulkanDevice* device);

private:
	int Family = -1;
	std::string Name;
};

// A primary command buffer, freed back to its pool when destroyed.
class VulkanCommandBuffer
{
public:
	// Raises "Could not create command buffer".
	explicit VulkanCommandBuffer(VulkanCommandPool* pool);
	~VulkanCommandBuffer();
	VulkanCommandBuffer(const VulkanCommandBuffer&) = delete;
	VulkanCommandBuffer& operator=(const VulkanCommandBuffer&) = delete;

	// Raises "Could not begin recording command buffer" / "Could not end command buffer recording".
	void Begin(VkCommandBufferUsageFlags flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT);
	void End();

	VulkanCommandPool* Pool;
	VkCommandBuffer Buffer = VK_NULL_HANDLE;
};

class VulkanSemaphore
{
public:
	VulkanSemaphore(VulkanDevice* device, VkSemaphore semaphore) : Device(device), Semaphore(semaphore) {}
	~VulkanSemaphore();
	VulkanSemaphore(const VulkanSemaphore&) = delete;
	VulkanSemaphore& operator=(const VulkanSemaphore&) = delete;

	VulkanDevice* Device;
	VkSemaphore Semaphore;
};

class VulkanFence
{
public:
	VulkanFence(VulkanDevice* device, VkFence fence) : Device(device), Fence(fence) {}
	~VulkanFence();
	VulkanFence(const VulkanFence&) = delete;
	VulkanFence& operator=(const VulkanFence&) = delete;

	// Waits without a time limit ("vkWaitForFences failed"), and then resets ("vkResetFences failed").
	void Wait();
	void WaitAndReset();

	VulkanDevice* Device;
	VkFence Fence;
};

class SemaphoreBuilder
{
public:
	SemaphoreBuilder& DebugName(const std::string& name);
	// Raises "Could not create semaphore".
	std::unique_ptr<VulkanSemaphore> Create(VulkanDevice* device);

private:
	std::string Name;
};

class FenceBuilder
{
public:
	FenceBuilder& DebugName(const std::string& name);
	// Unsignalled; raises "Could not create fence!".
	std::unique_ptr<VulkanFence> Create(VulkanDevice* device);

private:
	std::string Name;
};

class QueueSubmit
{
public:
	QueueSubmit& AddCommandBuffer(VulkanCommandBuffer* buffer);
	QueueSubmit& AddWait(VkPipelineStageFlags stages, VulkanSemaphore* semaphore);
	QueueSubmit& AddSignal(VulkanSemaphore* semaphore);
	// One batch; raises "Could not submit command buffer".
	void Execute(VulkanDevice* device, VkQueue queue, VulkanFence* fence = nullptr);

private:
	std::vector<VkCommandBuffer> Buffers;
	std::vector<VkSemaphore> Waits;
	std::vector<VkPipelineStageFlags> WaitStages;
	std::vector<VkSemaphore> Signals;
};
