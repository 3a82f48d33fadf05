#pragma once

#include "RenderDevice/RenderDevice.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RenderDevice;
class UActor;
class UFont;
class UTexture;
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

// The scene renderer of a running game on its window's device. The scene drawing arrives with the scene
// renderer; the canvas drawing of the heads-up display and the scripted canvases is here.
class RenderSubsystem
{
public:
	explicit RenderSubsystem(RenderDevice* device) : Device(device) {}

	// One game frame: the scene from the engine's camera, then the heads-up display.
	void DrawGame(float deltaSeconds) { (void)deltaSeconds; }
	// Flushes the device and forgets the light data of the old level after a map change.
	void ResetForNewLevel() {}
	// One movie picture over the viewport, with its background over it when given.
	void DrawVideoFrame(const TextureInfo& picture, const TextureInfo* background) { (void)picture, (void)background; }

	// Advances a texture (and the frame it shows) once per rendered frame by the frame's time.
	void UpdateTexture(UTexture* texture);

	// Tiles: positions and sizes in canvas units (times UIScale on the device), texture regions in texels.
	void DrawTile(UTexture* texture, uint32_t polyFlags, float x, float y, float xl, float yl, float u, float v, float ul, float vl, float z,
		vec4 color, vec4 fog);
	void DrawTileClipped(UTexture* texture, uint32_t polyFlags, float orgX, float orgY, float curX, float curY, float xl, float yl, float u,
		float v, float ul, float vl, float z, vec4 color, vec4 fog, float clipX, float clipY);
	// The target cut to the clip rectangle, the source region shrinking in proportion.
	void DrawTileRect(TextureInfo& info, CanvasRect target, CanvasRect source, const CanvasRect& clip, uint32_t polyFlags, float z, vec4 color,
		vec4 fog);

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

	RenderDevice* Device = nullptr;
	// Display flags of the console's timedemo, stat and collisiondebug commands.
	bool ShowTimedemo = false;
	bool ShowRenderStats = false;
	bool ShowAudioStats = false;
	bool ShowCollisionDebug = false;

	// Canvas units to device pixels.
	int32_t UIScale = 1;
	// The rendered frame's number and elapsed time, for texture updates.
	int32_t FrameNumber = 0;
	float FrameSeconds = 0.0f;
	// The frames of the last scene drawn and of the canvas over it.
	SceneFrame RootView;
	SceneFrame CanvasFrame;
	// The field of view of clipped actors: the engine's camera.
	float CameraFOV = 90.0f;
	::Tile3DOffset Tile3DOffset;

private:
	// The description of a texture for the device; takes the texture's changed flag when asked.
	TextureInfo Describe(UTexture* texture, bool takeChanged);
	// A tile's texture brought up to date (its current animation frame), described, and Masked added
	// for a masked texture.
	TextureInfo PrepareTile(UTexture* texture, uint32_t& polyFlags);
	void DrawActorPasses(UActor* actor, bool clearZ);
};
