#pragma once

#include "Render/RenderWindowDrawing.h"
#include "Render/SceneView.h"
#include "RenderDevice/RenderDevice.h"
#include "Utils/Array.h"
#include "Utils/Vec.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RenderDevice;
class RenderHost;
class UActor;
class UFont;
class UTexture;
class UViewportWindow;
struct BspPolygon;
struct BspSurface;
struct Rotator;
struct TextureInfo;

// A rectangle of canvas drawing: left, top, right, bottom.
struct CanvasRect
{
	float X0 = 0.0f;
	float Y0 = 0.0f;
	float X1 = 0.0f;
	float Y1 = 0.0f;
};

// The 3D tile offset options that scripts of the Unreal 227 builds record; nothing draws with them yet.
struct Tile3DOffset
{
	vec3 Offset = vec3(0.0f);
	vec3 Rotation = vec3(0.0f);
	float Scale = 1.0f;
	bool Enabled = false;
	bool FlagA = false;
	bool FlagB = false;
};

// Where the frames' time went, in seconds summed over the frames drawn while Enabled was set (it costs two
// clock readings per drawing call, so it is off unless a measurement asks for it): the engine's tick before
// drawing (input, the console's and the level's tick, the camera, audio), the device's Lock, the scripts'
// canvas work (the canvas set up, the render events and the heads-up display they draw, the screen flash),
// the scene walk (the BSP walk and span buffer, the actors' collection, transforms and lighting: the
// scene's time less the two after it), building light and fog maps, the device's drawing calls of the
// scene, and the device's Unlock, which finishes the frame (on a software device: rasterises it) and
// presents it.
struct FrameTimes
{
	bool Enabled = false;
	double Tick = 0.0;
	double Lock = 0.0;
	double Canvas = 0.0;
	double SceneWalk = 0.0;
	double LightMaps = 0.0;
	double DrawCalls = 0.0;
	double Present = 0.0;

	// Every step, with the short name a measurement reports it by.
	struct Step
	{
		const char* Name;
		double FrameTimes::*Slot;
	};
	static constexpr Step Steps[] = { { "tick", &FrameTimes::Tick }, { "lock", &FrameTimes::Lock },
		{ "canvas", &FrameTimes::Canvas }, { "walk", &FrameTimes::SceneWalk }, { "lightmaps", &FrameTimes::LightMaps },
		{ "draws", &FrameTimes::DrawCalls }, { "present", &FrameTimes::Present } };

	void Clear()
	{
		for (const Step& step : Steps)
			this->*step.Slot = 0.0;
	}
	// The time of every step.
	double Sum() const
	{
		double sum = 0.0;
		for (const Step& step : Steps)
			sum += this->*step.Slot;
		return sum;
	}
	FrameTimes& operator+=(const FrameTimes& other)
	{
		for (const Step& step : Steps)
			this->*step.Slot += other.*step.Slot;
		return *this;
	}
};

// Adds the time from its construction to its end to one of the frame times, when they are enabled. A timer
// of a step that may draw (the walk, the canvas work) leaves out the light maps and drawing calls made inside
// it, which have slots of their own.
class FrameTimer
{
public:
	FrameTimer(FrameTimes& times, double FrameTimes::*slot) : Times(times), Slot(times.Enabled ? &(times.*slot) : nullptr)
	{
		if (Slot)
		{
			Nested = Times.LightMaps + Times.DrawCalls;
			Start = std::chrono::steady_clock::now();
		}
	}
	~FrameTimer()
	{
		if (Slot)
			*Slot += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() - (Times.LightMaps + Times.DrawCalls - Nested);
	}
	FrameTimer(const FrameTimer&) = delete;
	FrameTimer& operator=(const FrameTimer&) = delete;

private:
	FrameTimes& Times;
	double* Slot;
	double Nested = 0.0;
	std::chrono::steady_clock::time_point Start;
};

// What the console's timedemo, stat and collisiondebug commands turn on over the game view.
struct StatDisplay
{
	bool ShowTimedemo = false;
	bool ShowRenderStats = false;
	bool ShowAudioStats = false;
	bool ShowCollisionDebug = false;
};

// The figures of the statistics lines: what the last scene drew, and the frame rate.
struct RenderStatistics
{
	// Counted per frame.
	uint32_t ViewsThisFrame = 0;
	uint32_t SurfacesThisFrame = 0;
	uint32_t ActorsThisFrame = 0;
	uint32_t LightMapsThisFrame = 0;
	// Frames counted in the last full second, and the count since FPSTime (engine microseconds).
	int32_t FPS = 0;
	int32_t FramesThisSecond = 0;
	uint64_t FPSTime = 0;
};

// Buffers the renderer's drawing steps fill anew for each polygon or mesh, kept to spare their allocations.
struct DrawingScratch
{
	// The texture slots and environment map of the mesh being drawn.
	Array<UTexture*> MeshTextures;
	UTexture* MeshEnvironmentMap = nullptr;
	// Polygon vertices shared by the BSP walk and the surface drawing.
	Array<vec3> ScratchVertices;
	Array<GouraudVertex> DecalVertices;
};

// The renderer's clock of frames.
struct FrameClock
{
	// Scenes drawn; textures update once per value.
	int32_t FrameCounter = 0;
	// The stamp the next view set up takes.
	int32_t ViewSerial = 0;
	// The time of the frame being drawn, scaled by the level's time dilation.
	float DeltaTime = 0.0f;
	// The clock of automatic texture panning: 64 units per second of frame time.
	float AutoPanTime = 0.0f;
};

// The state of the canvas the scripts and windows draw on.
struct CanvasState
{
	// Canvas units to device pixels.
	int32_t UIScale = 1;
	// The 2D frame of the canvas.
	SceneFrame CanvasFrame;
	::Tile3DOffset Tile3DOffset;
};

// The view axes of a camera rotation (X forward, Y right, Z up) and the world-to-view matrix of a camera
// there: view x = Y·d, view y = -(Z·d), view z = X·d for d = p - location.
Coords CameraAxes(const Rotator& rotation);
mat4 CameraWorldToView(const Coords& axes, const vec3& location);
// The rotation whose columns are the axes (no translation).
mat4 AxesMatrix(const Coords& axes);

// The scene renderer of a running game on its window's device: one frame of the game view (the scene
// from the engine's camera, the scripts' heads-up display, the statistics), movie frames, the editor's
// scene and the Deus Ex viewport windows, and the canvas drawing the scripts and windows use.
class RenderSubsystem
{
public:
	// The host is what the renderer reads of the game; none means the running engine.
	explicit RenderSubsystem(RenderDevice* device, RenderHost* host = nullptr);
	~RenderSubsystem();
	RenderSubsystem(const RenderSubsystem&) = delete;
	RenderSubsystem& operator=(const RenderSubsystem&) = delete;

	// One game frame: the scene from the engine's camera, then the heads-up display. deltaSeconds is the
	// frame time scaled by the level's time dilation.
	void DrawGame(float deltaSeconds);
	// The current level from the engine camera through the root view.
	void DrawScene();
	// The editor's scene, inside the editor's own Lock and Unlock.
	void DrawEditorScene();
	// One movie picture over the viewport, with its background over it when given.
	void DrawVideoFrame(const TextureInfo& picture, const TextureInfo* background);
	// The 3D view of a Deus Ex viewport window, inside the window tree's drawing.
	void DrawViewportWindowScene(UViewportWindow* window);
	// Flushes the device and forgets the light data of the old level after a map change.
	void ResetForNewLevel();

	// The steps of a frame.
	void SetupCanvas();
	void PreRenderScript();
	void PostRenderScript();
	void DrawInventoryView();
	void PostRenderFlash();
	// The frame rate and the statistics lines; the collision debug text.
	void DrawStats();
	// The notice, while its time lasts.
	void DrawNotice(UFont* font, uint64_t now);
	void DrawCollisionDebug();

	// Advances a texture (and the frame it shows) at most once per scene by the frame's time.
	void UpdateTexture(UTexture* texture);
	// The texture a texture shows now: its current animation frame when it has one (null for null).
	static UTexture* CurrentFrame(UTexture* texture);

	// Texture descriptions for the device: the texture's own, and panned as a BSP surface or a brush
	// polygon is (by the zone's pan speeds when the surface pans automatically).
	void GetTextureInfo(TextureInfo& info, UTexture* texture);
	void GetSurfaceTextureInfo(TextureInfo& info, const BspSurface& surface, UTexture* texture, float panSpeedU, float panSpeedV);
	void GetPolyTextureInfo(TextureInfo& info, const BspPolygon& poly, UTexture* texture, float panSpeedU, float panSpeedV);

	// Tiles: positions and sizes in canvas units (times Canvas.UIScale on the device), texture regions in texels.
	void DrawTile(UTexture* texture, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl, float z,
		vec4 color, vec4 fog);
	void DrawTileClipped(UTexture* texture, uint32_t polyFlags, float orgX, float orgY, float curX, float curY, float xl, float yl, float u,
		float v, float ul, float vl, float z, vec4 color, vec4 fog, float clipX, float clipY);
	// The target cut to the clip rectangle, the source region shrinking in proportion.
	void DrawTileRect(TextureInfo& info, CanvasRect target, CanvasRect source, const CanvasRect& clip, uint32_t polyFlags, float z, vec4 color,
		vec4 fog);
	// A tile in device pixels, unchanged.
	void DrawDeviceTile(TextureInfo* info, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl,
		float z, vec4 color, vec4 fog);

	void Draw2DLine(uint32_t polyFlags, bool scaled, vec3 color, vec3 p1, vec3 p2);
	void Draw3DLine(uint32_t polyFlags, vec3 color, vec3 p1, vec3 p2);

	// Text: the width is the sum of glyph width + spaceX, the height the tallest glyph + spaceY.
	vec2 GetTextSize(UFont* font, const std::string& text, float spaceX, float spaceY);
	// Newlines, runs of spaces and runs of other characters, in order.
	static std::vector<std::string> SplitTextIntoWords(const std::string& text);
	void DrawTextLine(const std::vector<std::string>& words, size_t first, size_t end, UFont* font, uint32_t polyFlags, float x, float y,
		vec4 color, float spaceX);
	// Wrapped text at ClipX, moving the cursor and growing XL and YL; measureOnly draws nothing.
	void DrawText(UFont* font, float& curX, float& curY, float& xl, float& yl, vec4 color, float orgX, float orgY, float spaceX, float spaceY,
		float clipX, float clipY, bool cr, const std::string& text, uint32_t polyFlags, bool center, bool measureOnly);
	// One line cut at ClipX, with "&" hot keys underlined when asked.
	void DrawTextClipped(UFont* font, const std::string& text, uint32_t polyFlags, bool checkHotKey, bool center, vec4 color, float orgX,
		float orgY, float curX, float curY, float clipX, float clipY);

	// An actor drawn over the canvas in the last scene's view, or in a view of its own rectangle.
	void DrawActor(UActor* actor, bool wireframe, bool clearZ);
	void DrawClippedActor(UActor* actor, bool wireframe, int32_t x, int32_t y, int32_t xb, int32_t yb, bool clearZ);

	void SetTile3DOffset(bool enable, std::optional<vec3> offset, std::optional<Rotator> rotation, std::optional<bool> flagA,
		std::optional<float> scale, std::optional<bool> flagB);

	// What the renderer reads of the game: the given host, else the running engine's (null without one).
	RenderHost* Host() const;

	// Display flags of the console's timedemo, stat and collisiondebug commands.
	StatDisplay Display;
	// A message of the engine to the player (a travel that failed), drawn over the game for a while.
	void ShowNotice(const std::string& text);
	// The notice showing now; empty once its time is over.
	const std::string& CurrentNotice() const { return Notice; }
	// The frame clock: scenes drawn, view stamps, the frame's time and the panning clock.
	FrameClock Clock;
	RenderDevice* Device = nullptr;
	// The counts and the frame rate the statistics show.
	RenderStatistics Stats;
	// Where the frames' time goes, for measurements.
	FrameTimes Times;
	// The view of the main scene; canvas actors are drawn in its frame too.
	SceneView RootView;
	// The canvas the scripts and windows draw on: its scale, its 2D frame and its 3D tile offset.
	CanvasState Canvas;
	// Buffers the drawing steps reuse from one polygon and mesh to the next.
	DrawingScratch Scratch;
	// The Deus Ex window tree draws through this while a frame of a game with a root window is drawn.
	RenderWindowDrawing WindowDrawing{ *this };

	// Points info at the texture's compressed mips where the device takes them.
	static void TakeCompressedMips(TextureInfo& info, UTexture* texture, RenderDevice* device);

private:
	// The description of a texture for the device; takes the texture's changed flag when asked.
	TextureInfo Describe(UTexture* texture, bool takeChanged);
	// A tile's texture brought up to date (its current animation frame), described, and Masked added
	// for a masked texture.
	TextureInfo PrepareTile(UTexture* texture, uint32_t& polyFlags);
	void DrawActorPasses(UActor* actor, bool wireframe, bool clearZ);
	// The statistics lines, right-aligned 16 units from the right edge from y = 180, one line height apart.
	void DrawRightAlignedLines(UFont* font, const Array<std::string>& lines);

	RenderHost* GivenHost = nullptr;
	std::string Notice;
	// The clock time (engine microseconds) until which the notice shows; 0 until its first frame.
	uint64_t NoticeUntil = 0;
};
