#pragma once

#include "Utils/BlockCompression.h"
#include "Utils/TextureFormat.h"
#include "Utils/Coords.h"
#include "Utils/Mat.h"
#include "Utils/Vec.h"
#include "VeltrinWidgets/Core/RenderAPI.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>

class DisplayWindow;
class UTexture;
struct Color;
struct TextureMip;

// Bits of the poly flags word passed with every polygon and tile. The devices test these; all other bits
// (the scene renderer's own) pass through without effect on a device.
namespace PolyFlag
{
	constexpr uint32_t Invisible = 0x00000001;   // polygons: depth and stencil only; lines: depth-tested
	constexpr uint32_t Masked = 0x00000002;      // alpha test, and the masked variant of a paletted texture
	constexpr uint32_t Translucent = 0x00000004; // source + destination x (1 - source colour); no depth write
	constexpr uint32_t Modulated = 0x00000040;   // twice source x destination; lit colours become white
	constexpr uint32_t NoSmooth = 0x00000800;    // nearest-texel filtering
	constexpr uint32_t AlphaBlend = 0x10000000;  // premultiplied alpha
	constexpr uint32_t VertexFog = 0x40000000;   // Gouraud polygons apply their vertices' fog colour
	constexpr uint32_t DepthWrite = 0x80000000;  // set by the devices on every opaque polygon and tile
	constexpr uint32_t ConstantColor = 0xFFFFFFFF; // tiles only: the texture is coverage, the colour constant
}

// The modes of the launcher's video page, by the numbers its settings hold.
enum class RenderAntialias : uint8_t
{
	Off = 0,
	MSAA2x = 1,
	MSAA4x = 2
};
enum class RenderGamma : uint8_t
{
	D3D9 = 0,     // plain gamma ("GAMMA_MODE_D3D9")
	Parabolic = 1 // a parabolic lift, then gamma
};
enum class RenderLight : uint8_t
{
	Normal = 0,
	OneX = 1,          // light maps at single strength
	BrighterActors = 2
};

// The samples of a pixel a scene is drawn with; 0 for none (no multisampling).
constexpr int AntialiasSamples(RenderAntialias antialias)
{
	return antialias == RenderAntialias::MSAA2x ? 2 : antialias == RenderAntialias::MSAA4x ? 4 : 0;
}

// One texture as a device is to draw it. CacheID identifies the contents: the device caches one device
// texture per CacheID (and per masked variant), so different contents must never share one value.
struct TextureInfo
{
	uint64_t CacheID = 0;
	bool bRealtimeChanged = false; // new pixels: the device uploads again and clears it
	UTexture* Texture = nullptr;   // the script texture the pixels come from, or null
	bool Masked = false;           // the texture's masked flag: a paletted texture's colour 0 is transparent
	float UScale = 1.0f;
	float VScale = 1.0f;
	float UPan = 0.0f;
	float VPan = 0.0f;
	uint32_t Format = TextureFormat::Paletted; // a code of TextureFormat (Utils/TextureFormat.h)
	int32_t USize = 0;
	int32_t VSize = 0;
	int32_t NumMips = 0;
	TextureMip* Mips = nullptr;      // NumMips records, mip 0 first
	const Color* Palette = nullptr;  // 256 colours of a paletted texture, else null
};

// The textures of one BSP surface; each may be null.
struct SurfaceInfo
{
	uint32_t PolyFlags = 0;
	TextureInfo* Texture = nullptr;
	TextureInfo* LightMap = nullptr;
	TextureInfo* MacroTexture = nullptr;
	TextureInfo* DetailTexture = nullptr;
	TextureInfo* FogMap = nullptr;
};

// The geometry of one BSP surface: a convex polygon drawn as a fan from its first point. MapCoords holds
// the texture axes in world space (U along X, V along Y).
struct SurfaceFacet
{
	Coords MapCoords;
	vec3* Points = nullptr;
	int32_t NumPoints = 0;
};

// One vertex of a lit textured polygon; U and V are in texels.
struct GouraudVertex
{
	vec3 Point;
	vec3 Light;
	float U = 0.0f;
	float V = 0.0f;
	vec4 Fog;
};

// A camera and viewport. View space has x right, y down and z forward.
struct SceneFrame
{
	int32_t X = 0;
	int32_t Y = 0;
	int32_t XL = 0;
	int32_t YL = 0;
	float FX = 0.0f;
	float FY = 0.0f;
	float FX2 = 0.0f; // the screen centre that the 2D operations use
	float FY2 = 0.0f;
	void* Owner = nullptr;
	float FovAngle = 90.0f;
	mat4 ObjectToWorld = mat4::identity();
	mat4 WorldToView = mat4::identity();
	mat4 Projection = mat4::identity();
	vec4 NearClip = vec4(0.0f, 0.0f, 1.0f, -1.0f); // a vertex survives where dot(NearClip, (view, 1)) >= 0
	float Zoom = 1.0f; // world units per pixel of an orthographic view
};

// The constants of the present pass, laid out as the shaders' PresentPushConstants block.
struct PresentConstants
{
	float Contrast = 1.0f;
	float Saturation = 1.0f;
	float Brightness = 0.0f;
	float HdrScale = 0.0f;
	vec4 GammaCorrection; // x, y, z the per-channel gamma exponents, w the brightness of gamma mode 1
};
static_assert(sizeof(PresentConstants) == 32, "the present pass reads 32 bytes");

// The drawing device through which the scene renderer and the toolkit reach the screen. A frame runs
// from Lock to Unlock; SetSceneFrame must come before the first draw of every frame.
class RenderDevice
{
public:
	// The Vulkan device for RenderAPI::Vulkan, the OpenGL device for RenderAPI::OpenGL.
	static std::unique_ptr<RenderDevice> Create(DisplayWindow* window, RenderAPI api);

	// What a window turns the launcher setting "Type" into: 1 -> D3D11, 2 -> D3D12, 3 -> OpenGL, else Vulkan.
	static RenderAPI APIFromSettingsType(int type);

	RenderDevice();
	RenderDevice(const RenderDevice&) = delete;
	RenderDevice& operator=(const RenderDevice&) = delete;
	virtual ~RenderDevice() = default;

	// Draws what is pending, then drops every cached device texture; raises PrecacheRequested when allowed.
	virtual void Flush(bool allowPrecache) = 0;
	// Begins a frame. hitData and hitSize are both null, or both given for a hit-test frame: *hitSize holds
	// the capacity of hitData in bytes, and Unlock writes the copied byte count there (0: no hit).
	virtual void Lock(vec4 flashScale, vec4 flashFog, vec4 screenClear, uint8_t* hitData, int32_t* hitSize) = 0;
	virtual void Unlock(bool blit) = 0;
	// Draws one BSP surface through DrawSurface, the same for every device: nothing without a surface, a
	// facet with its points, or at least three of them; a fog map without pixels is none, and a surface that
	// names a fog map draws no detail texture, whether or not the map has pixels.
	void DrawComplexSurface(SurfaceInfo* surface, SurfaceFacet* facet);
	virtual void DrawGouraudPolygon(TextureInfo* info, GouraudVertex* points, int32_t numPoints, uint32_t polyFlags) = 0;
	virtual void DrawStencilPolygon(int32_t mode, vec3* points, int32_t numPoints) = 0;
	virtual void DrawTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl, float z, vec4 color, vec4 fog) = 0;
	virtual void Draw3DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2) = 0;
	virtual void Draw2DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2) = 0;
	virtual void Draw2DPoint(uint32_t polyFlags, vec3 color, float x1, float y1, float x2, float y2, float z) = 0;
	virtual void SetStencilReference(int32_t value) = 0;
	virtual void ClearDepth() = 0;
	virtual void PushHit(const uint8_t* data, int32_t count) = 0;
	virtual void PopHit(int32_t count, bool force) = 0;
	// Outside a frame: the last scene, width x height BGRA pixels of the window, rows from the top.
	virtual void ReadPixels(void* pixels) = 0;
	virtual void DrawScreenFlash() = 0;
	virtual void SetSceneFrame(SceneFrame* frame) = 0;
	virtual void PrecacheTexture(TextureInfo* info, uint32_t polyFlags) = 0;
	virtual bool SupportsTextureFormat(int32_t format) = 0;
	virtual void UpdateTextureRect(TextureInfo* info, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
	// The largest width and height in pixels the device makes its scene buffers at (the least of its image,
	// framebuffer and viewport limits); 0: the device sets no limit.
	virtual int32_t GetMaxSceneSize() const { return 0; }

	// The size of bloom level 0..3 of a scene: each level halves the one before it (the scene for level
	// 0), rounding up.
	static void GetBloomLevelSize(int width, int height, int level, int& levelWidth, int& levelHeight);
	// The present pass's ordered-dither threshold at (x, y) of its 8x8 pattern: (M + 0.5) / 64, M the
	// XOR of the interleaved, bit-reversed row and column bits.
	static float GetDitherThreshold(int x, int y);
	// Whether the scene samplers of a driver (the GL renderer string, the Vulkan physical device name)
	// filter anisotropically. llvmpipe's anisotropic filter (lavapipe's as well) answers 0 wherever the
	// texture coordinates do not change across a primitive, and shows moire and dark streaks on far
	// surfaces at grazing angles: both devices draw without it there, so they also agree.
	static bool DriverFiltersAnisotropically(const char* driverName);
	// The seven weights of the bloom blur (centre, then +1, -1, +2, -2, +3, -3 texels): a normal curve of
	// sigma BloomAmount x 0.00745098 + 0.6, the weights summing to 1.
	static std::array<float, 7> GetBloomWeights(uint8_t bloomAmount);

	// The flat colour of lines and points, pre-distorted so that the present pass's gamma undoes it.
	vec4 AdjustColor(vec4 color) const;
	PresentConstants GetPresentConstants() const;
	// Whether the scene's colours need more than 8 bits a channel on their way to the screen: bloom, a
	// high-dynamic-range output, colour correction or a gamma exponent other than 1. Otherwise the present
	// pass shows them as drawn, and an 8-bit scene target gives the same picture (within the present
	// pass's one step of dither) at half the memory traffic of half floats.
	bool SceneNeedsWideColor(bool hdrOutput) const;

	DisplayWindow* Window = nullptr;
	bool PrecacheRequested = false;
	float Brightness = 0.5f;
	bool OrthoView = false;
	bool ShortLinesAsPoints = false;
	int32_t HitX = 0;
	int32_t HitY = 0;
	int32_t HitXL = 0;
	int32_t HitYL = 0;
	bool UseVSync = true;
	float GammaOffset = 0.0f;
	float GammaOffsetRed = 0.0f;
	float GammaOffsetGreen = 0.0f;
	float GammaOffsetBlue = 0.0f;
	uint8_t LinearBrightness = 128;
	uint8_t Contrast = 128;
	uint8_t Saturation = 255;
	int32_t ColorCorrectMode = 1; // grey formula 0..2 of the present pass's colour correction
	bool Hdr = false;
	uint8_t HdrScale = 128;
	bool Bloom = false;
	uint8_t BloomAmount = 128;
	float LODBias = -0.5f;
	RenderAntialias Antialias = RenderAntialias::MSAA4x;
	bool AntialiasChosen = false; // Antialias is the user's own setting, not the launcher's default
	RenderGamma GammaMode = RenderGamma::D3D9;
	RenderLight LightMode = RenderLight::Normal;
	bool GammaCorrectScreenshots = false;
	bool UseDebugLayer = false;
protected:
	// The device's part of DrawComplexSurface, given a surface and facet that passed its checks.
	virtual void DrawSurface(SurfaceInfo* surface, SurfaceFacet* facet) = 0;

	// Once a device knows whether it rasterises on the processor: there the launcher's default
	// antialiasing (four samples) is off, since multisampling costs such a device more than the rest of a
	// frame and keeps it under 60 frames a second at 1920 x 1080. A user's own setting is always kept.
	void ApplyDefaultAntialias(bool processorDevice);

	// Draw3DLine in an orthographic frame: projects both points with the frame's zoom and draws them as a
	// 2D line at depth 1, or a line shorter than 0.2 pixels as a 3x3 point when ShortLinesAsPoints is set.
	void DrawOrthoLine(const SceneFrame& frame, uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2);

	// The screen flash: whether Lock's flash values tint the screen at all, and the premultiplied colour
	// (fog, coverage) of the quad that makes the screen fog + screen x (1 - coverage).
	static bool IsScreenFlashVisible(const vec4& flashScale, const vec4& flashFog);
	static vec4 GetScreenFlashColor(const vec4& flashScale, const vec4& flashFog);

	// ColorCorrectMode clamped to 0..2.
	int GetColorCorrectMode() const;

	// The gamma exponent base of both colour rules: 2 x Brightness limited to 0.05..2.99.
	float GetBrightnessExponent() const;

	// Scene buffers the device could not make at a size (out of memory, say): the failure is logged once,
	// "Could not resize scene buffers: " and its cause, and that size is not tried again (its frames are
	// skipped) until the window takes another size. SceneSizeFailed answers whether width x height is the
	// size that failed, forgetting the failure once the size differs.
	bool SceneSizeFailed(int width, int height);
	void ReportSceneSizeFailure(int width, int height, const std::exception& error);

private:
	int FailedSceneWidth = 0;
	int FailedSceneHeight = 0;
};
