/*
 * Builds the render passes, layouts and pipelines ahead of drawing, so that a draw only looks up a
 * slot. The constructor makes what depends on neither target size, sample count nor swap chain
 * format: the layouts, the post-process passes and the screenshot and bloom pipelines. The scene
 * part follows in two steps, CreateSceneRenderPasses and then CreateScenePipelines with the same
 * sample count; the present part likewise needs its pass before its pipelines. Load operations and
 * starting layouts do not affect render pass compatibility, so pipelines built against one pass
 * also work in its variants.
 */
#include "RenderDevice/Vulkan/RenderPassManager.h"

#include "RenderDevice/RenderDevice.h"

namespace
{
	// The factors of colour target 0, the same for colour and alpha.
	void SetSceneBlend(ColorBlendAttachmentBuilder& color, SceneBlendMode blend)
	{
		// Rows are indexed by the value of SceneBlendMode, so their order must follow that enum;
		// each holds the source and the destination factor. Row 1 adds src * dst twice, giving 2 *
		// src * dst: a source of 0.5 leaves the target unchanged and 1.0 doubles it. Row 4 scales
		// the source by the blend constants, which are dynamic state and must be set before such a
		// draw.
		static const VkBlendFactor factors[5][2] = {
			{ VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR },
			{ VK_BLEND_FACTOR_DST_COLOR, VK_BLEND_FACTOR_SRC_COLOR },
			{ VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA },
			{ VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ZERO },
			{ VK_BLEND_FACTOR_CONSTANT_COLOR, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR },
		};
		color.BlendMode(VK_BLEND_OP_ADD, factors[int(blend)][0], factors[int(blend)][1]);
	}

	// With load set the old contents are kept, which requires the image to be in its colour
	// attachment layout already. Without it the pass clears and may start from an undefined
	// layout, since nothing of the old image is needed.
	std::unique_ptr<VulkanRenderPass> MakePostProcessPass(VulkanDevice* device, bool load, const char* name)
	{
		return RenderPassBuilder()
			.AddAttachment(RenderPassManager::ColorFormat, VK_SAMPLE_COUNT_1_BIT, load ? VK_ATTACHMENT_LOAD_OP_LOAD : VK_ATTACHMENT_LOAD_OP_CLEAR, VK_ATTACHMENT_STORE_OP_STORE,
				load ? VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL)
			.AddSubpass()
			.AddColorAttachmentRef(0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL)
			.DebugName(name)
			.Create(device);
	}
}

RenderPassManager::RenderPassManager(VulkanDevice* device, ShaderManager* shaders, DescriptorSetManager* descriptors)
	: Device(device), Shaders(shaders), Descriptors(descriptors)
{
	// Vulkan guarantees only 128 bytes of push constants, so these 160 are what a device with the
	// minimum limit cannot provide.
	ScenePipelineLayout = PipelineLayoutBuilder()
		.AddSetLayout(descriptors->TextureLayout.get())
		.AddPushConstantRange(VK_SHADER_STAGE_VERTEX_BIT, 0, 160)
		.DebugName("SceneBindlessPipelineLayout")
		.Create(device);
	PPRenderPass = MakePostProcessPass(device, false, "PPRenderPass");
	PPRenderPassCombine = MakePostProcessPass(device, true, "PPRenderPassCombine");
	PresentPipelineLayout = PipelineLayoutBuilder()
		.AddSetLayout(descriptors->PresentLayout.get())
		.AddPushConstantRange(VK_SHADER_STAGE_FRAGMENT_BIT, 0, 32)
		.DebugName("PresentPipelineLayout")
		.Create(device);
	// These use the same fragment shaders as PresentPipelines but target PPRenderPass and so
	// ColorFormat. They do not depend on the swap chain and are not remade with it.
	for (int i = 0; i < 16; i++)
		ScreenshotPipelines[i] = CreatePostProcessPipeline(shaders->PresentFragmentShaders[i], PresentPipelineLayout.get(), PPRenderPass.get(), false, "ScreenshotPipeline");
	BloomPipelineLayout = PipelineLayoutBuilder()
		.AddSetLayout(descriptors->BloomLayout.get())
		.AddPushConstantRange(VK_SHADER_STAGE_FRAGMENT_BIT, 0, 32)
		.DebugName("BloomPipelineLayout")
		.Create(device);
	BloomExtract = CreatePostProcessPipeline(shaders->BloomExtractFragmentShader, BloomPipelineLayout.get(), PPRenderPass.get(), false, "Bloom.Extract");
	// Combine and copy share a shader and differ only in blending: combine adds its result to what
	// the target holds, copy replaces it. Adding is of use only where the target's contents were
	// kept, as PPRenderPassCombine does; it is compatible with the pass named here.
	BloomCombine = CreatePostProcessPipeline(shaders->BloomCombineFragmentShader, BloomPipelineLayout.get(), PPRenderPass.get(), true, "Bloom.Combine");
	BloomCopy = CreatePostProcessPipeline(shaders->BloomCombineFragmentShader, BloomPipelineLayout.get(), PPRenderPass.get(), false, "Bloom.Copy");
	BloomBlurVertical = CreatePostProcessPipeline(shaders->BlurVerticalFragmentShader, BloomPipelineLayout.get(), PPRenderPass.get(), false, "Bloom.BlurVertical");
	BloomBlurHorizontal = CreatePostProcessPipeline(shaders->BlurHorizontalFragmentShader, BloomPipelineLayout.get(), PPRenderPass.get(), false, "Bloom.BlurHorizontal");
}

RenderPassManager::~RenderPassManager()
{
	// Scene pipelines go before the scene render passes and layout.
	for (PipelineSlot* slots : { SurfacePipelines, TilePipelines })
		for (int i = 0; i < ScenePipelineCount; i++)
			slots[i].Pipeline.reset();
	for (PipelineSlot& slot : LinePipelines)
		slot.Pipeline.reset();
	for (PipelineSlot& slot : PointPipelines)
		slot.Pipeline.reset();
	for (PipelineSlot& slot : StencilPipelines)
		slot.Pipeline.reset();
	SceneRenderPassClearDepth.reset();
	SceneRenderPassNoHits.reset();
	SceneRenderPassContinue.reset();
	SceneRenderPass.reset();
	ScenePipelineLayout.reset();
}

// Common recipe of the present, screenshot and bloom pipelines: one vertex shader without vertex
// buffers and one colour target. Viewport and scissor are dynamic, so a pipeline serves every
// image size, such as all four bloom levels, but both must be set before drawing.
std::unique_ptr<VulkanPipeline> RenderPassManager::CreatePostProcessPipeline(const std::vector<uint32_t>& fragment, VulkanPipelineLayout* layout, VulkanRenderPass* pass, bool additive, const char* name)
{
	ColorBlendAttachmentBuilder blend;
	if (additive)
		blend.BlendMode(VK_BLEND_OP_ADD, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE);
	return GraphicsPipelineBuilder()
		.AddVertexShader(Shaders->PPStepVertexShader)
		.AddFragmentShader(fragment)
		.AddColorBlendAttachment(blend)
		.AddDynamicState(VK_DYNAMIC_STATE_VIEWPORT)
		.AddDynamicState(VK_DYNAMIC_STATE_SCISSOR)
		.Layout(layout)
		.RenderPass(pass)
		.DebugName(name)
		.Create(Device);
}

void RenderPassManager::CreateSceneRenderPasses(int samples, VkFormat colorFormat)
{
	// Each attachment is cleared, kept or (the hit indices of a frame without a hit test) left undefined;
	// a kept one starts in its attachment layout. All variants are compatible with the scene pipelines.
	constexpr VkAttachmentLoadOp Clear = VK_ATTACHMENT_LOAD_OP_CLEAR, Load = VK_ATTACHMENT_LOAD_OP_LOAD, Undefined = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
	// Takes one load operation per attachment aspect and derives the starting layout from it: a
	// kept image must come in its attachment layout, any other may be undefined.
	auto make = [&](VkAttachmentLoadOp color, VkAttachmentLoadOp hits, VkAttachmentLoadOp depth, VkAttachmentLoadOp stencil, const char* name) {
		const VkImageLayout colorLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, depthLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
		auto from = [](bool kept, VkImageLayout layout) { return kept ? layout : VK_IMAGE_LAYOUT_UNDEFINED; };
		VkSampleCountFlagBits count = VkSampleCountFlagBits(samples);
		// Depth and stencil share one image and so one layout. If either is kept the image has to
		// start in the attachment layout, or the kept half could be lost; this is the case in
		// SceneRenderPassClearDepth, which clears depth but loads stencil.
		return RenderPassBuilder()
			.AddAttachment(colorFormat, count, color, VK_ATTACHMENT_STORE_OP_STORE, from(color == Load, colorLayout), colorLayout)
			.AddAttachment(HitFormat, count, hits, VK_ATTACHMENT_STORE_OP_STORE, from(hits == Load, colorLayout), colorLayout)
			.AddDepthStencilAttachment(Device->DepthStencilFormat, count, depth, VK_ATTACHMENT_STORE_OP_STORE, stencil, VK_ATTACHMENT_STORE_OP_STORE,
				from(depth == Load || stencil == Load, depthLayout), depthLayout)
			.AddSubpass()
			.AddColorAttachmentRef(0, colorLayout)
			.AddColorAttachmentRef(1, colorLayout)
			.AddDepthStencilAttachmentRef(2, depthLayout)
			.DebugName(name)
			.Create(Device);
	};
	SceneRenderPass = make(Clear, Clear, Clear, Clear, "SceneRenderPass");
	SceneRenderPassContinue = make(Load, Load, Load, Load, "SceneRenderPassContinue");
	SceneRenderPassNoHits = make(Clear, Undefined, Clear, Clear, "SceneRenderPassNoHits");
	SceneRenderPassClearDepth = make(Load, Load, Clear, Load, "SceneRenderPassClearDepth");
}

// Collects the state shared by all scene pipelines and returns the builder by value, so each
// caller adds its own shader, blending and depth state. It needs SceneRenderPass to exist already,
// made with the same sample count.
GraphicsPipelineBuilder RenderPassManager::SceneBuilder(int width, int height, int samples, bool depthClamp)
{
	GraphicsPipelineBuilder builder;
	// The offsets are packed without gaps: 4 bytes of index, 12 of position, four pairs of 8 and
	// two vectors of 16 make the stride of 80. They must match the vertex layout that is written
	// to the buffer. The scissor is fixed to the target size, so a new size needs new pipelines,
	// while the viewport is dynamic so that each slot can apply its own depth range.
	builder.AddVertexShader(Shaders->SceneVertexShader)
		.AddVertexBufferBinding(0, 80)
		.AddVertexAttribute(0, 0, VK_FORMAT_R32_UINT, 0)
		.AddVertexAttribute(1, 0, VK_FORMAT_R32G32B32_SFLOAT, 4)
		.AddVertexAttribute(2, 0, VK_FORMAT_R32G32_SFLOAT, 16)
		.AddVertexAttribute(3, 0, VK_FORMAT_R32G32_SFLOAT, 24)
		.AddVertexAttribute(4, 0, VK_FORMAT_R32G32_SFLOAT, 32)
		.AddVertexAttribute(5, 0, VK_FORMAT_R32G32_SFLOAT, 40)
		.AddVertexAttribute(6, 0, VK_FORMAT_R32G32B32A32_SFLOAT, 48)
		.AddVertexAttribute(7, 0, VK_FORMAT_R32G32B32A32_SINT, 64)
		.Viewport(0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f)
		.Scissor(0, 0, width, height)
		.Cull(VK_CULL_MODE_NONE, VK_FRONT_FACE_CLOCKWISE)
		.Layout(ScenePipelineLayout.get())
		.RenderPass(SceneRenderPass.get())
		.RasterizationSamples(VkSampleCountFlagBits(samples))
		.DepthClamp(depthClamp)
		.AddDynamicState(VK_DYNAMIC_STATE_VIEWPORT)
		.AddDynamicState(VK_DYNAMIC_STATE_BLEND_CONSTANTS)
		.DebugName("ScenePipeline");
	// Where the driver lets the frame switch the hit indices' writes on and off (VulkanRenderDevice::SetHitWrites).
	if (Device->ColorWriteEnable)
		builder.AddDynamicState(VK_DYNAMIC_STATE_COLOR_WRITE_ENABLE_EXT);
	return builder;
}

void RenderPassManager::CreateScenePipelines(int width, int height, int samples)
{
	// No blend mode is set for the hit indices, since an integer format such as R32_UINT cannot be
	// blended.
	const ColorBlendAttachmentBuilder hitAttachment;
	for (int n = 0; n < ScenePipelineCount; n++)
	{
		// Tiles and surfaces differ only in the strength of the depth bias.
		const ScenePipelineState state = GetScenePipelineState(n, true);
		GraphicsPipelineBuilder builder = SceneBuilder(width, height, samples, true);
		ColorBlendAttachmentBuilder color;
		SetSceneBlend(color, state.Blend);
		// Only target 0 is masked; the hit indices and the depth still follow their own state.
		if (!state.ColorWrites)
			color.ColorWriteMask(0);
		builder.AddFragmentShader(state.AlphaTest ? Shaders->SceneFragmentShaderAlphaTest : Shaders->SceneFragmentShader)
			.DepthStencilEnable(state.DepthTest, state.DepthWrite, state.StencilTest);
		if (state.DepthTest)
			builder.DepthFunc(VK_COMPARE_OP_LESS_OR_EQUAL);
		if (state.StencilTest)
		{
			// Draws only where the stencil equals the reference set at draw time. All three
			// operations keep the value, so these pipelines test the stencil without changing it.
			builder.Stencil(VK_STENCIL_OP_KEEP, VK_STENCIL_OP_KEEP, VK_STENCIL_OP_KEEP, VK_COMPARE_OP_EQUAL, 0xFF, 0xFF, 0)
				.AddDynamicState(VK_DYNAMIC_STATE_STENCIL_REFERENCE);
		}
		bool bias = state.DepthBias != SceneDepthBias::None;
		builder.AddColorBlendAttachment(color).AddColorBlendAttachment(hitAttachment);
		builder.DepthBias(bias, -1.0f, 0.0f, -1.0f);
		TilePipelines[n].Pipeline = builder.Create(Device);
		// The builder still holds the tile settings, so the tile pipeline must be created before
		// this stronger bias replaces them. Negative values pull the depth towards the viewer,
		// which lets a coplanar surface pass the less-or-equal test. Where the state has no
		// surface bias, both pipelines come out with the same settings.
		if (GetScenePipelineState(n, false).DepthBias == SceneDepthBias::Surface)
			builder.DepthBias(true, -128.0f, 0.0f, -1.0f);
		SurfacePipelines[n].Pipeline = builder.Create(Device);
	}

	for (int mode = 0; mode < 3; mode++)
	{
		// Indexed by mode. With reference 2, mode 0 raises the matching pixels that pass the depth
		// test to 3; mode 1 with reference 3 brings them back to 2. Mode 2 leaves the stencil as
		// it is. Clamping stops the count at 255 and at 0 instead of wrapping round.
		static const VkStencilOp passOps[3] = { VK_STENCIL_OP_INCREMENT_AND_CLAMP, VK_STENCIL_OP_DECREMENT_AND_CLAMP, VK_STENCIL_OP_KEEP };
		GraphicsPipelineBuilder builder = SceneBuilder(width, height, samples, true);
		// Colour is masked out, so these draws touch stencil, depth and hit indices only. Mode 0
		// tests against the depth without writing it. Modes 1 and 2 overwrite it regardless of
		// what is there; the test stays enabled with ALWAYS because Vulkan writes no depth while
		// the depth test is off. Mode 2 takes its own fragment shader.
		builder.AddFragmentShader(mode == 2 ? Shaders->SceneFragmentShaderDepthClear : Shaders->SceneFragmentShader)
			.AddColorBlendAttachment(ColorBlendAttachmentBuilder().ColorWriteMask(0))
			.AddColorBlendAttachment(hitAttachment)
			.DepthStencilEnable(true, mode != 0, true)
			.DepthFunc(mode == 0 ? VK_COMPARE_OP_LESS_OR_EQUAL : VK_COMPARE_OP_ALWAYS)
			.Stencil(VK_STENCIL_OP_KEEP, passOps[mode], VK_STENCIL_OP_KEEP, VK_COMPARE_OP_EQUAL, 0xFF, 0xFF, 0)
			.AddDynamicState(VK_DYNAMIC_STATE_STENCIL_REFERENCE);
		StencilPipelines[mode].Pipeline = builder.Create(Device);
	}

	for (PipelineSlot* slots : { LinePipelines, PointPipelines })
	{
		for (int k = 0; k < 2; k++)
		{
			// Without depth clamping, geometry beyond the near or far plane is clipped here,
			// unlike in the surface, tile and stencil pipelines. Points are drawn as triangles,
			// only lines use a line topology.
			GraphicsPipelineBuilder builder = SceneBuilder(width, height, samples, false);
			builder.AddFragmentShader(Shaders->SceneFragmentShader)
				.AddColorBlendAttachment(ColorBlendAttachmentBuilder().BlendMode(VK_BLEND_OP_ADD, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA))
				.AddColorBlendAttachment(hitAttachment)
				.DepthStencilEnable(true, true, false)
				.Topology(slots == LinePipelines ? VK_PRIMITIVE_TOPOLOGY_LINE_LIST : VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST);
			slots[k].Pipeline = builder.Create(Device);
			// Both slots get the same pipeline state and differ only in depth range. Slot 0 draws
			// in 0 to 0.1, in front of the 0.1 to 1 that the other scene slots keep by default.
			// The range takes effect only when the caller puts it into the dynamic viewport.
			if (k == 0)
			{
				slots[k].MinDepth = 0.0f;
				slots[k].MaxDepth = 0.1f;
			}
		}
	}
}

void RenderPassManager::CreatePresentRenderPass(VkFormat swapChainFormat)
{
	// Both variants discard the old image through the undefined starting layout; one clears it,
	// the other leaves uncovered pixels undefined. The pass ends in the colour attachment layout,
	// so the image needs another layout change before it can be presented.
	auto make = [&](VkAttachmentLoadOp load, const char* name) {
		return RenderPassBuilder()
			.AddAttachment(swapChainFormat, VK_SAMPLE_COUNT_1_BIT, load, VK_ATTACHMENT_STORE_OP_STORE, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL)
			.AddSubpass()
			.AddColorAttachmentRef(0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL)
			.DebugName(name)
			.Create(Device);
	};
	PresentRenderPass = make(VK_ATTACHMENT_LOAD_OP_CLEAR, "PresentRenderPass");
	PresentRenderPassCovered = make(VK_ATTACHMENT_LOAD_OP_DONT_CARE, "PresentRenderPassCovered");
}

// Needs PresentRenderPass, and has to run again when that pass is remade for another format, since
// the old pipelines would not be compatible. The same index picks the same shader here and in
// ScreenshotPipelines.
void RenderPassManager::CreatePresentPipelines()
{
	for (int i = 0; i < 16; i++)
		PresentPipelines[i] = CreatePostProcessPipeline(Shaders->PresentFragmentShaders[i], PresentPipelineLayout.get(), PresentRenderPass.get(), false, "PresentPipeline");
	PresentAsDrawnPipeline = CreatePostProcessPipeline(Shaders->PresentAsDrawnFragmentShader, PresentPipelineLayout.get(), PresentRenderPass.get(), false, "PresentAsDrawnPipeline");
}

// The returned pointer refers to an array element and stays valid as long as the manager; remaking
// the pipelines replaces only what the slot holds. Its Pipeline is null until CreateScenePipelines
// has run.
PipelineSlot* RenderPassManager::GetPipeline(uint32_t polyFlags, bool forTiles)
{
	int index = GetScenePipelineIndex(polyFlags);
	return forTiles ? &TilePipelines[index] : &SurfacePipelines[index];
}

// Adds one for each slot that holds a pipeline: 0 before CreateScenePipelines, and 66 + 2 + 2 + 3
// = 73 after it.
int RenderPassManager::GetScenePipelineCount() const
{
	int count = 0;
	for (const PipelineSlot* slots : { SurfacePipelines, TilePipelines })
		for (int i = 0; i < ScenePipelineCount; i++)
			count += slots[i].Pipeline != nullptr;
	for (const PipelineSlot& slot : LinePipelines)
		count += slot.Pipeline != nullptr;
	for (const PipelineSlot& slot : PointPipelines)
		count += slot.Pipeline != nullptr;
	for (const PipelineSlot& slot : StencilPipelines)
		count += slot.Pipeline != nullptr;
	return count;
}
