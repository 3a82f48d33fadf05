#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/Vulkan/DescriptorSetManager.h"
#include "RenderDevice/Vulkan/RenderPassManager.h"
#include "RenderDevice/Vulkan/RenderTargetManager.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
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
			auto texture = std::make_unique<CachedTexture>();
			texture->View = ImageViewBuilder().Image(Image.get(), VK_FORMAT_R8G8B8A8_UNORM).Create(Device.get());
			return texture;
		}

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
	EXPECT_EQ(std::vector<int>(first->DescriptorIndex, first->DescriptorIndex + 4), (std::vector<int>{ 1, 2, 4, 3 }));

	std::vector<std::unique_ptr<CachedTexture>> textures;
	while (descriptors.GetNextTextureIndex() < DescriptorSetManager::MaxBindlessTextures)
	{
		textures.push_back(MakeTexture());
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
	EXPECT_EQ(late->DescriptorIndex[0], -1);

	descriptors.ResetBindlessTextures();
	late->DescriptorIndex[0] = -1;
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
		RenderTargetManager targets(Device.get(), c.Width, c.Height, 2, &commands);
		commands.End();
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
	ShaderManager shaders(std::min(Device->Properties.apiVersion, Instance->ApiVersion));
	DescriptorSetManager descriptors(Device.get(), Samplers.get(), NullView.get());
	RenderPassManager passes(Device.get(), &shaders, &descriptors);
	EXPECT_EQ(passes.GetScenePipelineCount(), 0);
	passes.CreateSceneRenderPasses(4);
	passes.CreateScenePipelines(32, 16, 4);
	EXPECT_EQ(passes.GetScenePipelineCount(), 73);
	EXPECT_EQ(passes.GetPipeline(0x80000002, true), &passes.TilePipelines[27]);
	EXPECT_EQ(passes.GetPipeline(0x80000002, false), &passes.SurfacePipelines[27]);
	EXPECT_EQ(passes.GetScreenFlashPipeline(), &passes.TilePipelines[2]);
	EXPECT_NE(passes.TilePipelines[0].Pipeline->Pipeline, passes.SurfacePipelines[0].Pipeline->Pipeline);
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
		PipelineLayoutBuilder().AddPushConstantRange(VK_SHADER_STAGE_VERTEX_BIT, 0, Device->Properties.limits.maxPushConstantsSize + 4).Create(Device.get());
		FAIL() << "no error";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_EQ(std::string(e.what()).rfind("Could not create pipeline layout", 0), 0u) << e.what();
	}
	// A device without the bindless features refuses the bindless layout before the driver sees it.
	DescriptorIndexingFeatures saved = Device->DescriptorIndexing;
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
