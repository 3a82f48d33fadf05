#pragma once

#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/Vulkan/BufferManager.h"
#include "RenderDevice/Vulkan/CommandBufferManager.h"
#include "RenderDevice/Vulkan/DescriptorSetManager.h"
#include "RenderDevice/Vulkan/FramebufferManager.h"
#include "RenderDevice/Vulkan/RenderPassManager.h"
#include "RenderDevice/Vulkan/SamplerManager.h"
#include "RenderDevice/Vulkan/ShaderManager.h"
#include "RenderDevice/Vulkan/TextureManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The vertex of every draw of the scene pass (80 bytes, the scene vertex shader's attributes).
struct SceneVertex
{
	uint32_t Flags = 0;
	vec3 Position;
	vec2 TexCoord;
	vec2 TexCoord2; // light map; fog colour r, g of Gouraud polygons
	vec2 TexCoord3; // macro texture; fog colour b, a of Gouraud polygons
	vec2 TexCoord4; // detail texture or fog map
	vec4 Color;
	int32_t TextureBinds[4] = { 0, 0, 0, 0 }; // base, macro, detail-or-fog, light map
};
static_assert(sizeof(SceneVertex) == 80, "the scene pipelines read 80-byte vertices");

namespace SceneVertexFlag
{
	constexpr uint32_t LightMap = 1;
	constexpr uint32_t MacroTexture = 2;
	constexpr uint32_t DetailTexture = 4;
	constexpr uint32_t FogMap = 8;
	constexpr uint32_t VertexFog = 16;
	constexpr uint32_t BrightActor = 32;
	constexpr uint32_t SingleLightMap = 64;
}

// The per-draw constants of the scene pass (vertex stage).
struct ScenePushConstants
{
	mat4 objectToProjection = mat4::identity();
	mat4 objectToView = mat4::identity();
	vec4 nearClip;
	uint32_t uHitIndex = 0;
	uint32_t Padding[3] = { 0, 0, 0 };
};
static_assert(sizeof(ScenePushConstants) == 160, "the scene push constant range is 160 bytes");

struct BloomPushConstants
{
	float SampleWeights[8] = {};
};

// Where the picture of a scene lands in a present target: the scene scaled by the smaller of the two
// ratios, centred, the rest black.
struct LetterboxRect
{
	int X = 0, Y = 0, Width = 0, Height = 0;
};

// The render device over Vulkan. Every draw is batched into one mapped vertex buffer and one mapped index
// buffer, textures are reached through indices into one bindless array, and a batch is drawn only when
// per-draw state changes.
class VulkanRenderDevice : public RenderDevice
{
public:
	static constexpr uint64_t MaxVertices = 1048576;
	static constexpr uint64_t MaxIndices = 1048576;
	// Above this many elements in use, a surface first empties the bindless array.
	static constexpr int BindlessResetThreshold = 16532;

	// Raises "Could not create vulkan renderer: " + the cause.
	explicit VulkanRenderDevice(DisplayWindow* window);
	~VulkanRenderDevice() override;

	void Flush(bool allowPrecache) override;
	void Lock(vec4 flashScale, vec4 flashFog, vec4 screenClear, uint8_t* hitData, int32_t* hitSize) override;
	void Unlock(bool blit) override;
	void DrawSurface(SurfaceInfo* surface, SurfaceFacet* facet) override;
	void DrawGouraudPolygon(TextureInfo* info, GouraudVertex* points, int32_t numPoints, uint32_t polyFlags) override;
	void DrawStencilPolygon(int32_t mode, vec3* points, int32_t numPoints) override;
	void DrawTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl, float z, vec4 color, vec4 fog) override;
	void Draw3DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2) override;
	void Draw2DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2) override;
	void Draw2DPoint(uint32_t polyFlags, vec3 color, float x1, float y1, float x2, float y2, float z) override;
	void SetStencilReference(int32_t value) override;
	void ClearDepth() override;
	void PushHit(const uint8_t* data, int32_t count) override;
	void PopHit(int32_t count, bool force) override;
	void ReadPixels(void* pixels) override;
	void DrawScreenFlash() override;
	void SetSceneFrame(SceneFrame* frame) override;
	void PrecacheTexture(TextureInfo* info, uint32_t polyFlags) override;
	bool SupportsTextureFormat(int32_t format) override;
	void UpdateTextureRect(TextureInfo* info, int32_t x, int32_t y, int32_t width, int32_t height) override;
	int32_t GetMaxSceneSize() const override;

	// Recorded by CommandBufferManager::SubmitCommands once a swap-chain image is acquired.
	void DrawPresentTexture(int width, int height);

	// The pure rules of the device, for the checks (the bloom weights are RenderDevice::GetBloomWeights).
	static LetterboxRect GetLetterbox(int width, int height, int sceneWidth, int sceneHeight);
	static std::string GetVersionText(uint32_t version);
	static std::string GetDeviceTypeText(int type);
	// The three start-up log lines for a device's properties.
	static std::vector<std::string> GetDeviceLogLines(const VkPhysicalDeviceProperties& properties);

	// Indexed draws recorded since construction.
	uint64_t DrawCount = 0;

	std::shared_ptr<VulkanDevice> Device;
	std::unique_ptr<CommandBufferManager> Commands;
	std::unique_ptr<SamplerManager> Samplers;
	std::unique_ptr<TextureManager> Textures;
	std::unique_ptr<BufferManager> Buffers;
	std::unique_ptr<ShaderManager> Shaders;
	std::unique_ptr<UploadManager> Uploads;
	std::unique_ptr<DescriptorSetManager> DescriptorSets;
	std::unique_ptr<RenderPassManager> RenderPasses;
	std::unique_ptr<FramebufferManager> Framebuffers;

	VkViewport Viewport = {};
	bool PrecacheAllowed = true;
	vec4 FlashScale;
	vec4 FlashFog;
	SceneFrame* CurrentFrame = nullptr;
	float Aspect = 1.0f;
	float TanHalfFov = 1.0f;
	float RFX2 = 0.0f;
	float RFY2 = 0.0f;
	bool Locked = false;
	// A frame of a minimised (empty) window, or of a size whose scene buffers could not be made: Lock, the
	// drawing and Unlock do nothing.
	bool FrameSkipped = false;
	uint64_t BatchStart = 0;
	PipelineSlot* CurrentPipeline = nullptr;
	vec4 BlendConstants;
	ScenePushConstants PushConstants;
	uint64_t VertexCount = 0;
	uint64_t IndexCount = 0;
	uint8_t* HitData = nullptr;
	int32_t* HitSize = nullptr;
	std::vector<uint8_t> HitStack;
	struct HitRecord
	{
		int32_t Offset = 0;
		int32_t Size = 0;
	};
	std::vector<HitRecord> HitRecords;
	std::vector<uint8_t> HitBytes;
	int32_t ForcedHit = -1;
	uint32_t StencilReference = 0;

private:
	// The hit rectangle of this frame as read: clamped to the scene.
	int HitReadWidth = 0;
	int HitReadHeight = 0;

	void CreateParts();
	void ReleaseParts();
	bool Drawing() const { return Locked && !FrameSkipped; }
	bool HitTestFrame() const { return HitData != nullptr; }
	int GetRequestedSamples() const;

	void DrawBatch();
	void RestartScenePass();
	// Begins the scene pass again after it was ended in the frame, keeping the attachments, or clearing
	// the depth and keeping the rest.
	void ContinueScenePass(bool clearDepth = false);
	// Sets the viewport on the commands once it has a size.
	void ApplyViewport(VkCommandBuffer commands);
	// Only a hit-test frame writes the hit indices (where the driver can switch the writes per frame): the
	// others spare a buffer's worth of memory traffic per sample, which a software rasteriser pays in full.
	void SetHitWrites(VulkanCommandBuffer* commands);
	void UpdateHitRecord();
	void CopySceneForPostProcess();
	void RunBloom();
	void BloomStep(VulkanPipeline* pipeline, VulkanDescriptorSet* source, VulkanFramebuffer* target, VulkanRenderPass* pass, int width, int height, const BloomPushConstants& constants);

	void UsePipeline(PipelineSlot* pipeline);
	// Makes room for a polygon; false when it alone is too big for the buffers.
	bool ReserveSpace(uint64_t vertices, uint64_t indices);
	void WriteFan(uint64_t firstVertex, int32_t count);
	void WriteQuad(uint64_t firstVertex);
	// A line between two view-space points.
	void DrawLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2);
	// Empties the bindless array when it nears its limit (submitting what was drawn with it first).
	void CheckBindlessSpace();
	int GetTextureIndex(TextureInfo* info, uint32_t flags, bool masked, bool clamp);
	vec3 ScreenToView(float x, float y, float z) const;
	SceneVertex* Vertices() { return static_cast<SceneVertex*>(Buffers->SceneVertices); }
};
