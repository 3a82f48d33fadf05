/*
 * Checks the managers of the Vulkan render device one by one on a headless device: bindless
 * descriptors, render targets, pipelines, the texture cache, the swap chain and framebuffers. The
 * HeadlessParts fixture supplies the device, the samplers and a 1 x 1 image with its view, and
 * each test builds the managers it needs on top of them. Managers that record commands get an open
 * command buffer, and pipelines come after their render passes. The upload round trip runs in a
 * separate probe program, whose output is compared.
 */
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/Vulkan/DescriptorSetManager.h"
#include "RenderDevice/Vulkan/FramebufferManager.h"
#include "RenderDevice/Vulkan/RenderPassManager.h"
#include "RenderDevice/Vulkan/RenderTargetManager.h"
#include "RenderDevice/Vulkan/TextureManager.h"
#include "RenderDevice/Vulkan/VulkanSwapChain.h"
#include "Support/ProbeRun.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
	// GoogleTest makes a new fixture for every test, so no device state carries over. Members are
	// released in reverse order: views, image and samplers go before the device, and the device
	// before the instance. Locals of a test body die even before the destructor's idle wait, so a
	// test that leaves work on the queue has to wait for it itself.
	struct HeadlessParts : testing::Test
	{
		HeadlessParts()
		{
			Instance = InstanceBuilder().RequireExtension(VK_KHR_SURFACE_EXTENSION_NAME).RequireExtension(VK_EXT_HEADLESS_SURFACE_EXTENSION_NAME).Create();
			Device = DeviceBuilder().OptionalExtension("VK_EXT_descriptor_indexing").Surface(VulkanSurface::CreateHeadless(Instance)).Create(Instance);
			Samplers = std::make_unique<SamplerManager>(Device.get(), -0.5f);
			Image = ImageBuilder().Format(VK_FORMAT_R8G8B8A8_UNORM).Size(1, 1).Usage(VK_IMAGE_USAGE_SAMPLED_BIT).Create(Device.get());
			NullView = ImageViewBuilder().Image(Image.get(), VK_FORMAT_R8G8B8A8_UNORM).Create(Device.get());
		}
		~HeadlessParts() override { vkDeviceWaitIdle(Device->Device); }

		std::unique_ptr<CachedTexture> MakeTexture()
		{
			// All these textures share the fixture's one image and own just a view, which keeps it
			// cheap to make the thousands that fill the bindless array.
			auto texture = std::make_unique<CachedTexture>();
			texture->View = ImageViewBuilder().Image(Image.get(), VK_FORMAT_R8G8B8A8_UNORM).Create(Device.get());
			return texture;
		}

		// The log belongs to the whole process and other tests may have written the same text, so
		// callers compare counts from before and after.
		size_t CountLines(const std::string& text)
		{
			const Array<LogMessageLine>& lines = Logger::Get().Lines;
			size_t count = 0;
			for (size_t i = 0; i < lines.size(); i++)
				count += lines[i].Text == text;
			return count;
		}

		std::shared_ptr<VulkanInstance> Instance;
		std::shared_ptr<VulkanDevice> Device;
		std::unique_ptr<SamplerManager> Samplers;
		std::unique_ptr<VulkanImage> Image;
		std::unique_ptr<VulkanImageView> NullView;
	};
}

TEST_F(HeadlessParts, BindlessArrayHandsOutElementsUntilFull)
{
	DescriptorSetManager descriptors(Device.get(), Samplers.get(), NullView.get());
	std::unique_ptr<CachedTexture> first = MakeTexture();
	// The null texture takes element 0 before anything else; the variants of one texture get their own.
	EXPECT_EQ(descriptors.GetTextureArrayIndex(0, first.get(), false), 1);
	EXPECT_EQ(descriptors.GetTextureArrayIndex(0, first.get(), false), 1);
	EXPECT_EQ(descriptors.GetTextureArrayIndex(PolyFlag::NoSmooth, first.get(), false), 2);
	EXPECT_EQ(descriptors.GetTextureArrayIndex(PolyFlag::NoSmooth, first.get(), true), 3);
	EXPECT_EQ(descriptors.GetTextureArrayIndex(PolyFlag::Masked, first.get(), true), 4);
	EXPECT_EQ(descriptors.GetTextureArrayIndex(0, nullptr, true), 0);
	// The slot within DescriptorIndex is 1 for NoSmooth plus 2 when the last argument is true.
	// Masked does not count: Masked with true landed in slot 2 and got element 4, while NoSmooth
	// with true sits in slot 3 with element 3.
	EXPECT_EQ(std::vector<int>(first->DescriptorIndex, first->DescriptorIndex + 4), (std::vector<int>{ 1, 2, 4, 3 }));

	std::vector<std::unique_ptr<CachedTexture>> textures;
	// Elements 0 to 4 are taken at this point, so the loop adds 16,531 textures, and the last one
	// gets 16535.
	while (descriptors.GetNextTextureIndex() < DescriptorSetManager::MaxBindlessTextures)
	{
		textures.push_back(MakeTexture());
		// Read before the call, since handing out an element advances the counter.
		int expected = descriptors.GetNextTextureIndex();
		ASSERT_EQ(descriptors.GetTextureArrayIndex(0, textures.back().get(), false), expected);
	}
	EXPECT_EQ(textures.back()->DescriptorIndex[0], 16535);
	// Every element written in one update is valid for the driver.
	descriptors.UpdateBindlessSet();

	const std::string rule(76, '=');
	const std::string report = "Veltrin Engine encountered more than 16536 textures";
	size_t before = CountLines(report);
	std::unique_ptr<CachedTexture> late = MakeTexture();
	EXPECT_EQ(descriptors.GetTextureArrayIndex(0, late.get(), false), 0);
	EXPECT_EQ(descriptors.GetTextureArrayIndex(0, first.get(), false), 0) << "a full array answers 0 even for a texture with an element";
	EXPECT_EQ(CountLines(report), before + 1);
	// The refused texture keeps -1 rather than 0, so it is not tied to the null texture and can
	// still get an element later.
	EXPECT_EQ(late->DescriptorIndex[0], -1);

	descriptors.ResetBindlessTextures();
	late->DescriptorIndex[0] = -1;
	// The answer is 1 and not 0 because the null texture takes element 0 again after a reset.
	EXPECT_EQ(descriptors.GetTextureArrayIndex(0, late.get(), false), 1);
	EXPECT_EQ(CountLines(report), before + 1) << "the report comes once per process";
}

TEST_F(HeadlessParts, BloomLevelsHalveWithRounding)
{
	struct Case
	{
		int Width, Height;
		std::vector<std::pair<int, int>> Levels;
	};
	// Each level is half of the one before, rounded up: 135 becomes 68 and 1001 becomes 501.
	// Rounding up also keeps a 1 x 1 target at 1 x 1, where rounding down would reach 0.
	const Case cases[] = {
		{ 1920, 1080, { { 960, 540 }, { 480, 270 }, { 240, 135 }, { 120, 68 } } },
		{ 1001, 601, { { 501, 301 }, { 251, 151 }, { 126, 76 }, { 63, 38 } } },
		{ 1, 1, { { 1, 1 }, { 1, 1 }, { 1, 1 }, { 1, 1 } } },
	};
	for (const Case& c : cases)
	{
		auto pool = CommandPoolBuilder().Create(Device.get());
		VulkanCommandBuffer commands(pool.get());
		commands.Begin();
		// The constructor is given the command buffer to record into, so it has to run between
		// Begin and End. Nothing here submits the buffer; the test looks only at sizes and the
		// sample count.
		RenderTargetManager targets(Device.get(), c.Width, c.Height, 2, RenderPassManager::ColorFormat, &commands);
		commands.End();
		// Two samples were asked for, but lavapipe offers 1 and 4, and the request is rounded
		// down.
		EXPECT_EQ(targets.SceneSamples, 1);
		for (int i = 0; i < 4; i++)
		{
			EXPECT_EQ(targets.BloomLevels[i].Width, c.Levels[i].first) << c.Width << " level " << i;
			EXPECT_EQ(targets.BloomLevels[i].Height, c.Levels[i].second) << c.Height << " level " << i;
			EXPECT_EQ(targets.BloomLevels[i].VTexture->Width, c.Levels[i].first);
		}
	}
}

TEST_F(HeadlessParts, SceneSlotsAndTheirDepthRanges)
{
	// The lower of the two versions is the one that both the instance and the device support.
	ShaderManager shaders(std::min(Device->Properties.apiVersion, Instance->ApiVersion));
	DescriptorSetManager descriptors(Device.get(), Samplers.get(), NullView.get());
	RenderPassManager passes(Device.get(), &shaders, &descriptors);
	EXPECT_EQ(passes.GetScenePipelineCount(), 0);
	// A Vulkan pipeline is created against a render pass, so the passes have to exist first.
	passes.CreateSceneRenderPasses(4, RenderPassManager::ColorFormat);
	passes.CreateScenePipelines(32, 16, 4);
	EXPECT_EQ(passes.GetScenePipelineCount(), 73);
	EXPECT_EQ(passes.GetPipeline(0x80000002, true), &passes.TilePipelines[27]);
	// The same flags give the same slot, 27, in both tables; the second argument chooses the tile
	// table or the surface table.
	EXPECT_EQ(passes.GetPipeline(0x80000002, false), &passes.SurfacePipelines[27]);
	EXPECT_EQ(passes.GetScreenFlashPipeline(), &passes.TilePipelines[2]);
	EXPECT_NE(passes.TilePipelines[0].Pipeline->Pipeline, passes.SurfacePipelines[0].Pipeline->Pipeline);
	// The depth range is split at 0.1. Slot 0 of the lines and points ends there, while line slot
	// 1 and the surfaces begin there, so the two groups cannot overlap in depth.
	EXPECT_EQ(passes.LinePipelines[0].MinDepth, 0.0f);
	EXPECT_EQ(passes.LinePipelines[0].MaxDepth, 0.1f);
	EXPECT_EQ(passes.PointPipelines[0].MaxDepth, 0.1f);
	EXPECT_EQ(passes.LinePipelines[1].MinDepth, 0.1f);
	EXPECT_EQ(passes.SurfacePipelines[5].MinDepth, 0.1f);
	EXPECT_EQ(passes.StencilPipelines[2].MaxDepth, 1.0f);

	// The swap chain's side: its render pass and the present pipelines for a format.
	passes.CreatePresentRenderPass(VK_FORMAT_B8G8R8A8_UNORM);
	passes.CreatePresentPipelines();
	EXPECT_TRUE(passes.PresentPipelines[15]);
}

TEST_F(HeadlessParts, LayoutsRefuseWhatTheDeviceCannotDo)
{
	// More push constants than the device offers never reach the driver.
	try
	{
		// Vulkan wants push constant sizes in multiples of 4, so adding 4 makes the limit the only
		// rule broken.
		PipelineLayoutBuilder().AddPushConstantRange(VK_SHADER_STAGE_VERTEX_BIT, 0, Device->Properties.limits.maxPushConstantsSize + 4).Create(Device.get());
		FAIL() << "no error";
	}
	catch (const std::runtime_error& e)
	{
		// Only the start of the message is compared; the detail after it may vary.
		EXPECT_EQ(std::string(e.what()).rfind("Could not create pipeline layout", 0), 0u) << e.what();
	}
	// A device without the bindless features refuses the bindless layout before the driver sees it.
	DescriptorIndexingFeatures saved = Device->DescriptorIndexing;
	// Default features stand in for a device that lacks them. The real ones are put back at the
	// end because the fixture still uses this device.
	Device->DescriptorIndexing = DescriptorIndexingFeatures();
	try
	{
		DescriptorSetManager descriptors(Device.get(), Samplers.get(), NullView.get());
		FAIL() << "no error";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(std::string(e.what()).rfind("Could not create descriptor set layout", 0), 0u) << e.what();
	}
	Device->DescriptorIndexing = saved;
}

TEST(VulkanTextureTest, DitherThresholds)
{
	// Indexed by y and then x, the table holds each rank from 0 to 63 once. The threshold is the
	// middle of the rank's step: rank 0 gives 1/128 and rank 63 gives 127/128, so it never reaches
	// 0 or 1. Dividing by a power of two is exact in float, which allows the plain equality.
	const int rows[8][8] = {
		{ 0, 16, 8, 24, 1, 17, 9, 25 }, { 48, 32, 56, 40, 49, 33, 57, 41 }, { 4, 20, 12, 28, 5, 21, 13, 29 }, { 52, 36, 60, 44, 53, 37, 61, 45 },
		{ 2, 18, 10, 26, 3, 19, 11, 27 }, { 50, 34, 58, 42, 51, 35, 59, 43 }, { 6, 22, 14, 30, 7, 23, 15, 31 }, { 54, 38, 62, 46, 55, 39, 63, 47 },
	};
	for (int y = 0; y < 8; y++)
		for (int x = 0; x < 8; x++)
			EXPECT_EQ(TextureManager::GetDitherThreshold(x, y), (2 * rows[y][x] + 1) / 128.0f) << x << " " << y;
}

TEST_F(HeadlessParts, TextureCacheEntries)
{
	CommandBufferManager commands(Device.get());
	BufferManager buffers(Device.get());
	// The sizes are 80 MiB for vertices, 4 MiB for indices and 64 MiB for uploads.
	EXPECT_EQ(buffers.SceneVertexBuffer->Size, 83886080u);
	EXPECT_EQ(buffers.SceneIndexBuffer->Size, 4194304u);
	EXPECT_EQ(buffers.UploadBuffer->Size, 67108864u);
	UploadManager uploads(Device.get(), &buffers, &commands);
	// The upload manager needs the command manager at construction, so the link back is set
	// afterwards. Through it, SubmitCommands sends the pending uploads as well.
	commands.SubmitUploads = [&] { uploads.SubmitUploads(); };
	TextureManager textures(Device.get(), &commands, &uploads);

	// One mip serves nearly all the infos below through their pointers, so changing its data
	// affects each of them.
	TextureMip mip;
	mip.USize = 2;
	mip.VSize = 2;
	for (uint8_t b : { 0, 1, 2, 3 })
		mip.Data.push_back(b);
	TextureInfo paletted;
	paletted.CacheID = 8;
	paletted.Format = TextureFormat::Paletted;
	paletted.USize = paletted.VSize = 2;
	paletted.NumMips = 1;
	paletted.Mips = &mip;

	// A paletted texture drawn masked and plain has two entries; another format has one whatever is asked.
	CachedTexture* plain = textures.GetTexture(&paletted, false);
	CachedTexture* masked = textures.GetTexture(&paletted, true);
	EXPECT_NE(plain, masked);
	EXPECT_NE(plain->Image->Image, masked->Image->Image);
	TextureInfo bgra = paletted;
	bgra.CacheID = 16;
	bgra.Format = TextureFormat::BGRA8;
	// BGRA8 needs 2 x 2 x 4 = 16 bytes, where the paletted texture needed 4. The paletted entries
	// have already been fetched and are not requested again.
	mip.Data.resize(16);
	EXPECT_EQ(textures.GetTexture(&bgra, true), textures.GetTexture(&bgra, false));
	EXPECT_EQ(textures.MaskedTextures.size(), 1u);

	// The changed flag re-uploads an existing texture and is cleared; a new texture leaves it set.
	TextureInfo fresh = bgra;
	fresh.CacheID = 24;
	fresh.bRealtimeChanged = true;
	textures.GetTexture(&fresh, false);
	EXPECT_TRUE(fresh.bRealtimeChanged);
	textures.GetTexture(&fresh, false);
	EXPECT_FALSE(fresh.bRealtimeChanged);

	// Beyond the device's image size, without an uploader, without mips or with an empty first mip: one
	// white texel, as on the OpenGL device.
	TextureInfo huge = bgra;
	// Each variant gets its own CacheID; with the 16 copied from bgra it would share the key of a
	// texture that is already cached.
	huge.CacheID = 32;
	huge.USize = int(Device->Properties.limits.maxImageDimension2D) + 1;
	TextureInfo unknown = bgra;
	unknown.CacheID = 40;
	unknown.Format = 15;
	TextureInfo noMips = bgra;
	noMips.CacheID = 56;
	noMips.NumMips = 0;
	TextureMip emptyMip;
	// The size says 2 x 2 while Data stays empty, so the size alone cannot show that there is
	// nothing to upload.
	emptyMip.USize = emptyMip.VSize = 2;
	TextureInfo empty = bgra;
	empty.CacheID = 64;
	empty.Mips = &emptyMip;
	for (TextureInfo* info : { &huge, &unknown, &noMips, &empty })
	{
		CachedTexture* white = textures.GetTexture(info, false);
		EXPECT_EQ(white->Image->Width, 1);
		EXPECT_EQ(white->Image->Height, 1);
	}

	// A rectangle update of a texture never drawn uploads nothing and keeps its flag.
	TextureInfo undrawn = bgra;
	undrawn.CacheID = 48;
	undrawn.bRealtimeChanged = true;
	textures.UpdateTextureRect(&undrawn, 0, 0, 1, 1);
	EXPECT_TRUE(undrawn.bRealtimeChanged);
	EXPECT_EQ(textures.Textures.count(48), 0u);
	textures.UpdateTextureRect(&bgra, 1, 1, 1, 1);
	// Eight textures have been made: two paletted entries, bgra, fresh and the four white ones.
	// The second upload of fresh and the rectangle of bgra do not raise the count.
	EXPECT_EQ(uploads.Pending.size(), 8u);

	commands.SubmitCommands();
	EXPECT_TRUE(uploads.Pending.empty());
	EXPECT_EQ(plain->Layout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
	// Everything fitted into the upload buffer, so no wait for space was needed.
	EXPECT_EQ(commands.TransferWaits, 0);
}

TEST(VulkanTextureTest, UploadsRoundTrip)
{
	struct Case
	{
		std::vector<std::string> Args;
		const char* Expected;
	};
	// The arguments are format, width, height and the texel bytes in hex. In the first two cases
	// only --masked differs: palette entry 0 is 000000ff and comes back as 00000000 when masked,
	// while entries 1 to 3 stay as they are.
	const Case cases[] = {
		{ { "0", "2", "2", "00010203", "--palette", "000000ff,ff0000ff,00ff00ff,0000ffff", "--masked" }, "format R8G8B8A8_UNORM\ndata 00000000ff0000ff00ff00ff0000ffff\n" },
		{ { "0", "2", "2", "00010203", "--palette", "000000ff,ff0000ff,00ff00ff,0000ffff" }, "format R8G8B8A8_UNORM\ndata 000000ffff0000ff00ff00ff0000ffff\n" },
		{ { "5", "2", "1", "0102030405060708" }, "format B8G8R8A8_UNORM\ndata 0102030405060708\n" },
		{ { "53", "1", "1", "0000803f000000400000404000008040" }, "format R32G32B32A32_SFLOAT\ndata 0000803f000000400000404000008040\n" },
		// Blocks stay blocks; a 2 x 2 one sits below one added level, read from there.
		{ { "9", "4", "4", "40c0ffffffffff0f000000000000f0ff" }, "format BC7_UNORM_BLOCK\ndata 40c0ffffffffff0f000000000000f0ff\n" },
		{ { "3", "2", "2", "00f800f800000000" }, "format BC1_RGBA_UNORM_BLOCK\noffset 1\ndata 00f800f800000000\n" },
	};
	for (const Case& c : cases)
	{
		std::vector<std::string> args = { "vk-upload" };
		args.insert(args.end(), c.Args.begin(), c.Args.end());
		ProbeResult r = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(r.ExitCode, 0) << r.Err;
		EXPECT_EQ(r.Out, c.Expected);
	}

	// 1,025 textures of 64 KiB pass the 64 MiB upload buffer once.
	std::string texels(2 * 128 * 128, '0');
	// Two hex digits make one byte, so this is 16,384 palette indices. Each becomes 4 bytes of
	// RGBA, or 64 KiB per texture; 1,024 of them fill 64 MiB exactly and the next one has to wait.
	ProbeResult full = RunProbe(VE_PROBE_PATH, { "vk-upload", "0", "128", "128", texels, "--repeat", "1025" });
	EXPECT_EQ(full.ExitCode, 0) << full.Err;
	EXPECT_NE(full.Out.find("transfer-waits 1\n"), std::string::npos);
	// 1,000 textures take 62.5 MiB, which fits without a wait.
	ProbeResult fits = RunProbe(VE_PROBE_PATH, { "vk-upload", "0", "128", "128", texels, "--repeat", "1000" });
	EXPECT_NE(fits.Out.find("transfer-waits 0\n"), std::string::npos);
}

TEST_F(HeadlessParts, SwapChainOnHeadlessSurface)
{
	VulkanSwapChain swapChain(Device.get());
	EXPECT_TRUE(swapChain.Lost);
	auto available = SemaphoreBuilder().Create(Device.get());
	// The same semaphore serves the real acquire below, which Vulkan permits only while no signal
	// is pending on it.
	EXPECT_EQ(swapChain.AcquireImage(available.get()), -1) << "a lost swap chain has no image";

	swapChain.Create(64, 48, 3, false, false);
	EXPECT_FALSE(swapChain.Lost);
	EXPECT_EQ(swapChain.Width, 64);
	EXPECT_EQ(swapChain.Height, 48);
	// The driver may settle on another number of images than the 3 requested, so only the minimum
	// is checked.
	EXPECT_GE(swapChain.Images.size(), 1u);
	EXPECT_EQ(swapChain.ImageViews.size(), swapChain.Images.size());

	// One presented frame: the acquired image moves to the present layout and is shown.
	auto finished = SemaphoreBuilder().Create(Device.get());
	auto fence = FenceBuilder().Create(Device.get());
	auto pool = CommandPoolBuilder().Create(Device.get());
	int index = swapChain.AcquireImage(available.get());
	ASSERT_GE(index, 0);
	VulkanCommandBuffer commands(pool.get());
	commands.Begin();
	VkImageMemoryBarrier barrier = {};
	barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
	// An undefined old layout lets the driver discard the contents, which is fine for an image
	// nobody has drawn to.
	barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
	barrier.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
	barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
	barrier.image = swapChain.Images[size_t(index)];
	barrier.subresourceRange = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1 };
	// The source stage is the same one the submit names for its wait on the acquire semaphore.
	// This ties the two together: the layout change cannot start before the image has been handed
	// over.
	vkCmdPipelineBarrier(commands.Buffer, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0, nullptr, 0, nullptr, 1, &barrier);
	commands.End();
	QueueSubmit().AddCommandBuffer(&commands).AddWait(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, available.get()).AddSignal(finished.get())
		.Execute(Device.get(), Device->GraphicsQueue, fence.get());
	// Presenting waits on the semaphore that the submit signals, so the image is shown only after
	// its layout change.
	swapChain.Present(index, finished.get());
	fence->WaitAndReset();
	EXPECT_FALSE(swapChain.Lost);

	// Remade with vsync at another size.
	swapChain.Create(32, 16, 2, true, false);
	EXPECT_EQ(swapChain.Width, 32);
	// The fence covered the command buffer but not the present, which may still use its semaphore.
	// The semaphores are destroyed before the fixture's own idle wait, hence this one.
	vkDeviceWaitIdle(Device->Device);
}

TEST_F(HeadlessParts, FramebuffersFollowTargetsAndSwapChain)
{
	ShaderManager shaders(std::min(Device->Properties.apiVersion, Instance->ApiVersion));
	DescriptorSetManager descriptors(Device.get(), Samplers.get(), NullView.get());
	RenderPassManager passes(Device.get(), &shaders, &descriptors);
	auto pool = CommandPoolBuilder().Create(Device.get());
	VulkanCommandBuffer commands(pool.get());
	commands.Begin();
	RenderTargetManager targets(Device.get(), 40, 30, 4, RenderPassManager::ColorFormat, &commands);
	commands.End();
	// The passes take the sample count and format that the targets really have, not the 4
	// requested, because framebuffer attachments must match their render pass.
	passes.CreateSceneRenderPasses(targets.SceneSamples, targets.SceneFormat);
	FramebufferManager framebuffers(Device.get());
	framebuffers.CreateSceneFramebuffers(&passes, &targets);
	EXPECT_TRUE(framebuffers.SceneFramebuffer && framebuffers.PPImageFramebuffers[1] && framebuffers.BloomLevelFramebuffers[3].HTexture);
	UpdateFrameDescriptors(&descriptors, &targets, NullView.get());

	VulkanSwapChain swapChain(Device.get());
	swapChain.Create(40, 30, 2, true, false);
	framebuffers.CreateSwapChainFramebuffers(&passes, &swapChain);
	EXPECT_EQ(framebuffers.SwapChainFramebuffers.size(), swapChain.Images.size());
	// The test never calls CreatePresentPipelines, so making the swap chain framebuffers must have
	// created them too.
	EXPECT_TRUE(passes.PresentPipelines[0]);
	// The swap chain is declared after the framebuffer manager and so is destroyed first; the
	// framebuffers built on its images have to go before that.
	framebuffers.DestroySwapChainFramebuffers();
	EXPECT_TRUE(framebuffers.SwapChainFramebuffers.empty());
}
