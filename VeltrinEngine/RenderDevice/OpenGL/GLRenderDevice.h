#pragma once

#include "RenderDevice/OpenGL/GLObjects.h"
#include "RenderDevice/RenderDevice.h"

#include <memory>
#include <string>
#include <vector>

class GLTextureManager;
class GLUploadManager;

// One scene vertex of the OpenGL device: 64 bytes, the scene vertex of the Vulkan device without its
// texture indices.
struct GLSceneVertex
{
	uint32_t Flags = 0;
	vec3 Position;
	float U = 0.0f, V = 0.0f;   // base texture
	float U2 = 0.0f, V2 = 0.0f; // light map, or fog colour r, g
	float U3 = 0.0f, V3 = 0.0f; // macro texture, or fog colour b, a
	float U4 = 0.0f, V4 = 0.0f; // detail texture or fog map
	vec4 Color;
};
static_assert(sizeof(GLSceneVertex) == 64, "the scene input layout reads 64-byte vertices");

// The scene pass's uniform block (std140): 160 bytes.
struct GLSceneConstants
{
	mat4 ObjectToProjection = mat4::identity();
	mat4 ObjectToView = mat4::identity();
	vec4 NearClip;
	uint32_t HitIndex = 0;
	uint32_t Padding[3] = {};
};
static_assert(sizeof(GLSceneConstants) == 160, "the scene uniform block holds 160 bytes");

// A viewport in top-left-origin pixels with the GL depth range.
struct GLViewport
{
	float X = 0.0f;
	float Y = 0.0f;
	float Width = 0.0f;
	float Height = 0.0f;
	float MinDepth = 0.0f;
	float MaxDepth = 1.0f;
};

struct GLPipeline
{
	GLenum PrimitiveType = GL_TRIANGLES;
	GLProgram* Program = nullptr;
	int ProgramKind = 0; // which scene program Program is: 0 plain, 1 alpha test, 2 depth clear
	std::shared_ptr<const GLBlendState> BlendState;
	std::shared_ptr<const GLDepthStencilState> DepthStencilState;
	float MinDepth = 0.1f;
	float MaxDepth = 1.0f;
	const GLRasterizerState* Rasterizer[2] = {}; // without and with multisampled scene buffers
};

// One glDrawElements over [IndexStart, IndexEnd) with its state.
struct GLBatch
{
	uint64_t IndexStart = 0;
	uint64_t IndexEnd = 0;
	GLPipeline* Pipeline = nullptr;
	GLCachedTexture* Texture = nullptr;     // unit 0
	GLCachedTexture* LightMap = nullptr;    // unit 1
	GLCachedTexture* DetailOrFog = nullptr; // unit 3
	GLCachedTexture* Macro = nullptr;       // unit 2
	int32_t SamplerBase = 0;
	int32_t SamplerDetail = 0;
	int32_t SamplerMacro = 0;
	vec4 BlendColor;
	uint32_t Flags = 0; // the vertex flag bits of its draws, which choose the program variant
};

// The OpenGL render device: draws the frame into off-screen scene buffers (16-bit float colour, 32-bit
// hit indices, depth and stencil; multisampled with antialiasing), batching the scene renderer's drawing
// into indexed triangles and lines in per-frame mapped buffers, then resolves the scene, adds bloom and
// presents it through the present shader into the window's back buffer. The scene lands vertically
// mirrored in its images (GL's bottom-left origin); the present pass and the read-backs undo that.
class GLRenderDevice : public RenderDevice
{
public:
	explicit GLRenderDevice(DisplayWindow* window);
	~GLRenderDevice() override;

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
	int32_t GetMaxSceneSize() const override { return MaxSceneSize; }

	// The commands this device calls; each must resolve after loading, or construction fails with
	// "OpenGL entry point NAME is missing".
	static const std::vector<const char*>& GetRequiredEntryPoints();
	// The name of the first required entry point that stayed null, or empty when all resolved.
	static std::string FindMissingEntryPoint();

	// What tests and the probe read back.
	int GetDrawCount() const { return DrawCount; }           // glDrawElements calls since construction
	int GetSceneSamples() const { return SceneBuffers.Samples; }
	int GetSwapInterval() const { return LastSwapInterval; }
	GLTextureManager* GetTextureManager() const { return TextureManager.get(); }
	static const float* GetDitherTable(); // the 8x8 thresholds, row 0 first
	// The upload manager of the current context (null before the first context initialisation).
	GLUploadManager* GetUploadManager() { return UploadManager.get(); }
	GLTextureManager* GetTextureManager() { return TextureManager.get(); }

	static constexpr int VertexBufferSize = 1048576; // 16,384 vertices of 64 bytes
	static constexpr int IndexBufferSize = 131072;   // 32,768 indices
	static constexpr int MaxVertices = VertexBufferSize / 64;
	static constexpr int MaxIndices = IndexBufferSize / 4;

private:
	struct BlurLevel
	{
		std::shared_ptr<GLTexture> VTexture, HTexture;
		std::shared_ptr<GLFramebuffer> VFramebuffer, HFramebuffer;
		int Width = 0, Height = 0;
	};

	struct SceneBufferSet
	{
		std::shared_ptr<GLTexture> ColorBuffer, HitBuffer, PPHitBuffer, StagingHitBuffer, DepthBuffer, PPImage[2];
		std::shared_ptr<GLFramebuffer> Framebuffer, HitFramebuffer, PPHitFramebuffer, PPFramebuffer[2];
		BlurLevel BlurLevels[4];
		int Width = 0, Height = 0, Samples = 0;
		bool WideColor = true; // half floats, else 8 bits a channel (SceneNeedsWideColor)
	};

	struct ScenePass
	{
		std::shared_ptr<GLVertexShader> VertexShader;
		std::shared_ptr<GLFragmentShader> PixelShader, PixelShaderAlphaTest, PixelShaderDepthClear;
		std::shared_ptr<GLProgram> ShaderProgram, ShaderProgramAlphaTest, ShaderProgramDepthClear;
		// Per program kind, the variants limited to the texture-sampling flag bits (1 to 16) of a batch,
		// made on first use; null until then.
		std::shared_ptr<GLFragmentShader> FlagShaders[3][32];
		std::shared_ptr<GLProgram> FlagPrograms[3][32];
		GLProgram* FlagProgramUsed[3][32] = {};
		std::shared_ptr<GLBuffer> VertexBuffer, IndexBuffer, ConstantBuffer;
		std::shared_ptr<GLInputLayout> InputLayout;
		GLRasterizerState Rasterizer[4];
		std::shared_ptr<GLSampler> Samplers[16];
		GLPipeline ScenePipelines[33], TilePipelines[33], LinePipelines[2], PointPipelines[2], StencilPipelines[3];
	};

	struct PresentPass
	{
		std::shared_ptr<GLBuffer> PPStepVertexBuffer, PresentConstantBuffer;
		std::shared_ptr<GLInputLayout> PPStepLayout;
		std::shared_ptr<GLVertexShader> PPStep;
		std::shared_ptr<GLFragmentShader> PresentShaders[16];
		std::shared_ptr<GLProgram> PresentPrograms[16];
		// For an 8-bit scene that the present pass shows as drawn.
		std::shared_ptr<GLFragmentShader> PresentAsDrawnShader;
		std::shared_ptr<GLProgram> PresentAsDrawnProgram;
		std::shared_ptr<GLTexture> DitherTexture;
		std::shared_ptr<const GLBlendState> PresentBlend;
		std::shared_ptr<const GLDepthStencilState> PresentDepth;
		GLRasterizerState PresentRaster;
	};

	struct BloomPass
	{
		std::shared_ptr<GLFragmentShader> Extract, Combine, BlurVertical, BlurHorizontal;
		std::shared_ptr<GLProgram> ExtractProgram, CombineProgram, BlurVerticalProgram, BlurHorizontalProgram;
		std::shared_ptr<GLBuffer> ConstantBuffer;
		std::shared_ptr<const GLBlendState> BloomAdditive;
	};

	bool InitContext(int width, int height);
	void ReleaseResources();
	void MapBuffers(bool discard);
	void UnmapBuffers();
	void SetViewport(const GLViewport& viewport);
	void UploadSceneConstants();
	// Replaces the whole contents of a small per-draw buffer (uniform blocks) without waiting for the GPU.
	void WriteStreamBuffer(GLenum target, const GLBuffer& buffer, const void* data, size_t size);

	// Object creation (labels reach GL only with UseDebugLayer).
	void CheckGLError(const char* message);
	void CheckGLError(const std::string& message) { CheckGLError(message.c_str()); }
	void SetObjectLabel(GLenum identifier, GLuint name, const std::string& label);
	std::shared_ptr<GLBuffer> CreateBuffer(GLenum target, GLenum usage, const void* data, size_t size, const std::string& label);
	std::shared_ptr<GLVertexShader> CreateVertexShader(const std::string& label, const std::string& path, const std::vector<std::string>& defines);
	std::shared_ptr<GLFragmentShader> CreateFragmentShader(const std::string& label, const std::string& path, const std::vector<std::string>& defines);
	void CompileShader(GLuint shader, const std::string& path, const std::vector<std::string>& defines);
	std::shared_ptr<GLProgram> CreateProgram(const std::string& label, GLVertexShader* vertexShader, GLFragmentShader* fragmentShader);
	std::shared_ptr<GLTexture> CreateSceneImage(const char* label, int width, int height, int samples, GLenum internalFormat, GLenum format, GLenum type);
	std::shared_ptr<GLFramebuffer> CreateFramebuffer(const char* label, GLTexture* color, GLTexture* depthStencil = nullptr);

	// Scene pass, pipelines and batches.
	void CreateScenePass();
	void CreatePipelines();
	void CreateSamplers();
	void ReleaseSamplers();
	GLPipeline* GetPipeline(uint32_t polyFlags, bool tile);
	// The program of a pipeline for draws whose vertex flags lie inside the given bits.
	GLProgram* GetSceneProgram(const GLPipeline& pipeline, uint32_t flags);
	void SetPipeline(GLPipeline* pipeline);
	void SetTextures(GLCachedTexture* texture, int32_t samplerBase, GLCachedTexture* lightMap, GLCachedTexture* macro, int32_t samplerMacro, GLCachedTexture* detailOrFog, int32_t samplerDetail);
	void SetUntextured();
	void CommitBatch();
	void DrawBatches(bool discard);
	void DrawBatch(const GLBatch& batch);
	void ApplyBlendState(const GLBlendState& state, const vec4* blendColor);
	void ApplyDepthStencilState(const GLDepthStencilState& state, int32_t reference);
	void ApplyRasterizerState(const GLRasterizerState& state);
	// Room for v vertices and n indices at VertexCount and IndexCount; null when the primitive is dropped.
	GLSceneVertex* ReserveGeometry(int v, int n);
	void AppendFan(int count);
	void AppendQuad();
	// A line between two view or object points in the flat colour, through line pipeline 0 or 1.
	void AppendLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2);
	void BuildSurfaceBatch(SurfaceFacet* facet, GLCachedTexture* base, GLCachedTexture* lightMap, GLCachedTexture* macro, GLCachedTexture* detail, GLCachedTexture* fog);
	vec3 ViewPosition(float x, float y, float z) const;
	void UpdateHitIndex();

	// Scene buffers, bloom, present and read-back.
	void CreateSceneBuffers(int width, int height, int samples, bool wideColor);
	void ReleaseSceneBuffers();
	void CreatePresentPass();
	void CreateBloomPass();
	void RunBloom();
	void BlurStep(GLTexture* source, GLFramebuffer* target, bool vertical);
	void PresentFrame(GLFramebuffer* target);
	void ReadHitResult();

	int Width = 0;
	int Height = 0;
	bool HdrMode = false;
	// The least of the context's texture, renderbuffer and viewport limits.
	int32_t MaxSceneSize = 0;

	SceneBufferSet SceneBuffers;
	ScenePass Scene;
	PresentPass Present;
	BloomPass BloomObjects;
	float SamplerLODBias = 0.0f;
	bool SamplersCreated = false;

	GLSceneVertex* MappedVertices = nullptr;
	uint64_t VertexCount = 0;
	uint32_t* MappedIndices = nullptr;
	uint64_t IndexCount = 0;

	GLSceneConstants SceneConstants;
	GLViewport CurrentViewport;
	SceneFrame* CurrentFrame = nullptr;
	float Aspect = 1.0f;
	float RProjZ = 1.0f;
	float RFX2 = 1.0f;
	float RFY2 = 1.0f;
	int32_t StencilReference = 0;

	bool Locked = false;
	vec4 FlashScale;
	vec4 FlashFog;
	uint8_t* HitOutput = nullptr;
	int32_t* HitOutputSize = nullptr;
	std::vector<uint8_t> HitStack;
	struct HitRecord
	{
		uint32_t Offset = 0;
		uint32_t Size = 0;
	};
	std::vector<HitRecord> HitRecords;
	std::vector<uint8_t> HitData;
	int32_t HitResult = -1;

	GLBatch OpenBatch;
	std::vector<GLBatch> Batches;
	GLCachedTexture* NullTexture = nullptr;
	int DrawCount = 0;
	int LastSwapInterval = 0;

	std::unique_ptr<GLTextureManager> TextureManager;
	std::unique_ptr<GLUploadManager> UploadManager;
};
