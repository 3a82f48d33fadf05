/*
 * Checks the Vulkan wrapper objects on a software device: result texts, thrown errors, empty
 * submits, buffer mapping and the block allocator. A test that needs a device builds a
 * HeadlessDevice, which makes the instance, then a headless surface, then the device. Expected
 * failures arrive as std::runtime_error and their text is compared. The Probes test runs a
 * separate program and compares its output instead. The last test uses no device and writes to the
 * process-wide Logger from two threads.
 */
#include "RenderDevice/Vulkan/RenderPassManager.h"
#include "RenderDevice/Vulkan/VulkanObjects.h"
#include "Support/ProbeRun.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace
{
	// Takes a plain function pointer, so the lambdas passed in cannot capture. An empty result
	// means nothing was thrown; an exception of another type passes through to the test.
	std::string ErrorOf(void (*call)())
	{
		try
		{
			call();
		}
		catch (const std::runtime_error& e)
		{
			return e.what();
		}
		return {};
	}

	// A device on lavapipe without any window.
	struct HeadlessDevice
	{
		HeadlessDevice()
		{
			// Both surface extensions have to be enabled on the instance before CreateHeadless can
			// make a surface from it.
			Instance = InstanceBuilder().RequireExtension(VK_KHR_SURFACE_EXTENSION_NAME).RequireExtension(VK_EXT_HEADLESS_SURFACE_EXTENSION_NAME).Create();
			Device = DeviceBuilder().OptionalExtension("VK_EXT_descriptor_indexing").Surface(VulkanSurface::CreateHeadless(Instance)).Create(Instance);
		}
		// The body runs before the members are released, so the queues are idle by then; Device
		// then goes before Instance, in reverse order of declaration.
		~HeadlessDevice() { vkDeviceWaitIdle(Device->Device); }

		std::shared_ptr<VulkanInstance> Instance;
		std::shared_ptr<VulkanDevice> Device;
	};
}

TEST(VulkanObjectsTest, ResultTexts)
{
	// Raw numbers let the table hold codes that have no text: 12345 and -13 come back as the
	// number itself, sign kept.
	const std::pair<int, const char*> cases[] = { { 0, "success" }, { -4, "device lost" }, { 1000001003, "suboptimal" }, { -1000001004, "out of date" },
		{ -1000069000, "out of pool memory" }, { 1000297000, "pipeline compile required" }, { 12345, "vkResult 12345" }, { -13, "vkResult -13" } };
	for (auto [code, text] : cases)
		EXPECT_EQ(VkResultToString(VkResult(code)), text) << code;
}

TEST(VulkanObjectsTest, FailedResultsThrowWithTheStep)
{
	EXPECT_EQ(ErrorOf([] { CheckVulkanResult(nullptr, VK_SUCCESS, "Could not create semaphore"); }), "");
	// Suboptimal is a positive code, which Vulkan counts as success, so it must not throw.
	EXPECT_EQ(ErrorOf([] { CheckVulkanResult(nullptr, VK_SUBOPTIMAL_KHR, "Could not present"); }), "");
	EXPECT_EQ(ErrorOf([] { CheckVulkanResult(nullptr, VK_ERROR_OUT_OF_DEVICE_MEMORY, "Could not create command buffer"); }), "Could not create command buffer: out of device memory");
	EXPECT_EQ(ErrorOf([] { CheckVulkanResult(nullptr, VK_ERROR_DEVICE_LOST, "Could not submit command buffer"); }), "Could not submit command buffer: device lost");
}

TEST(VulkanObjectsTest, HeadlessDeviceOnLavapipe)
{
	HeadlessDevice headless;
	VulkanDevice& device = *headless.Device;
	EXPECT_EQ(device.Properties.deviceType, VK_PHYSICAL_DEVICE_TYPE_CPU);
	EXPECT_TRUE(device.DescriptorIndexing.All());
	EXPECT_TRUE(device.HasExtension(VK_KHR_SWAPCHAIN_EXTENSION_NAME));
	// Vulkan lets a device offer as little as 128 bytes here, so 160 is not a given.
	EXPECT_GE(device.Properties.limits.maxPushConstantsSize, 160u);
	// Lavapipe offers 1 and 4 samples: a request takes the largest supported power of two not above it.
	for (auto [requested, expected] : { std::pair{ 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 4 }, { 8, 4 }, { 64, 4 } })
		EXPECT_EQ(device.GetSupportedSampleCount(requested), expected) << requested;

	// A frame with no work still submits, so that the fence wait returns.
	auto pool = CommandPoolBuilder().Create(&device);
	auto fence = FenceBuilder().Create(&device);
	QueueSubmit().Execute(&device, device.GraphicsQueue, fence.get());
	// The reset matters because the same fence goes into the next submit, and Vulkan demands an
	// unsignalled one.
	fence->WaitAndReset();
	VulkanCommandBuffer commands(pool.get());
	commands.Begin();
	commands.End();
	QueueSubmit().AddCommandBuffer(&commands).Execute(&device, device.GraphicsQueue, fence.get());
	fence->WaitAndReset();
}

TEST(VulkanObjectsTest, BuffersAndTheirMappings)
{
	HeadlessDevice headless;
	VulkanDevice* device = headless.Device.get();
	auto mapped = BufferBuilder()
		.Size(4)
		.Usage(VK_BUFFER_USAGE_TRANSFER_SRC_BIT)
		.MemoryProperties(VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT)
		.Mapped(true)
		.DebugName("UploadBuffer")
		.Create(device);
	// The 4 bytes asked for become 16, which is why the memset below may write 16.
	EXPECT_EQ(mapped->Size, 16u);
	std::memset(mapped->Map(), 0x5A, 16);
	EXPECT_EQ(static_cast<uint8_t*>(mapped->Map())[15], 0x5A);

	auto unmapped = BufferBuilder().Size(64).Usage(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT).DebugName("SceneVertexBuffer").Create(device);
	try
	{
		unmapped->Map();
		// FAIL returns from the test without throwing, so the catch block cannot hide it.
		FAIL() << "no error";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_STREQ(e.what(), "Could not map SceneVertexBuffer");
	}
}

TEST(VulkanObjectsTest, ImagesShareAlignedBlocks)
{
	HeadlessDevice headless;
	VulkanAllocator& allocator = *headless.Device->Allocator;
	VkDeviceSize granularity = headless.Device->Properties.limits.bufferImageGranularity;
	VkMemoryRequirements small = { 1000, 4096, ~0u };
	VulkanAllocation a = allocator.Allocate(small, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0, false, false, "Could not create vulkan image");
	VulkanAllocation b = allocator.Allocate(small, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0, false, false, "Could not create vulkan image");
	EXPECT_EQ(a.Memory, b.Memory);
	EXPECT_EQ(allocator.GetBlockCount(), 1u);
	EXPECT_EQ(a.Offset % 4096, 0u);
	EXPECT_EQ(b.Offset % std::max<VkDeviceSize>(4096, granularity), 0u);
	// If a starts at 0 it ends at 1000, and the alignment then puts b at 4096 or later.
	EXPECT_GE(b.Offset, a.Offset + 1000);

	// A freed piece is found again; an image too large for sharing gets memory of its own.
	allocator.Free(a);
	VulkanAllocation c = allocator.Allocate(small, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0, false, false, "Could not create vulkan image");
	EXPECT_EQ(c.Offset, a.Offset);
	VkMemoryRequirements large = { VulkanAllocator::DedicatedImageSize, 4096, ~0u };
	VulkanAllocation d = allocator.Allocate(large, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0, false, false, "Could not create vulkan image");
	// Block -1 marks memory outside the shared blocks. The request equals DedicatedImageSize, so
	// the limit itself already counts as too large.
	EXPECT_EQ(d.Block, -1);
	EXPECT_NE(d.Memory, c.Memory);
	// Piece a is left out: it was freed above and c now holds its range.
	for (const VulkanAllocation& allocation : { b, c, d })
		allocator.Free(allocation);

	// An empty type mask permits no memory type at all.
	EXPECT_EQ(allocator.FindMemoryType(0, 0, 0), -1);
}

TEST(VulkanObjectsTest, Probes)
{
	ProbeResult results = RunProbe(VE_PROBE_PATH, { "vk-result", "0", "-4", "1000001003", "12345" });
	EXPECT_EQ(results.Out, "success\ndevice lost\nsuboptimal\nvkResult 12345\n");
	ProbeResult indices = RunProbe(VE_PROBE_PATH, { "vk-pipeline-index", "0", "0x80000000", "0x80000002", "0xffffffff", "0x44", "0x10000040" });
	// Setting bit 31 moves the index from 3 to 11, and adding bit 1 moves it on to 27.
	EXPECT_EQ(indices.Out, "0x0 3\n0x80000000 11\n0x80000002 27\n0xffffffff 32\n0x44 0\n0x10000040 1\n");

	ProbeResult device = RunProbe(VE_PROBE_PATH, { "vk-device", "--samples", "2", "--size", "1001", "601" });
	ASSERT_EQ(device.ExitCode, 0) << device.Err;
	// The newline in each text stops a longer number from matching. Two samples are requested, but
	// the scene gets 1.
	for (const char* line : { "type cpu\n", "feature shaderSampledImageArrayNonUniformIndexing 1\n", "feature runtimeDescriptorArray 1\n",
		     "push-constants 256\n", "bindless-elements 16536\n", "scene-pipelines 73\n", "scene-samples 1\n", "bloom-levels 501x301 251x151 126x76 63x38\n", "submit ok\n" })
		EXPECT_NE(device.Out.find(line), std::string::npos) << line << device.Out;
}

TEST(VulkanObjectsTest, CategoryMessagesFromSeveralThreads)
{
	// The validation callback may run on driver threads while the engine logs too.
	size_t before = Logger::Get().Lines.size();
	auto log = [](const char* category) {
		for (int i = 0; i < 2000; i++)
			LogCategoryMessage(category, "message " + std::to_string(i));
	};
	std::thread driver(log, "vulkan warning");
	for (int i = 0; i < 2000; i++)
		LogMessage("engine line " + std::to_string(i));
	// Lines is read only after the join, when no other thread appends to it.
	driver.join();
	const Array<LogMessageLine>& lines = Logger::Get().Lines;
	ASSERT_EQ(lines.size(), before + 4000);
	size_t warnings = 0;
	// A match at position 0 means the whole prefix survived, so entries of the two threads did not
	// mix.
	for (size_t i = before; i < lines.size(); i++)
		warnings += lines[i].Text.rfind("[vulkan warning] message ", 0) == 0;
	EXPECT_EQ(warnings, 2000u);
}
