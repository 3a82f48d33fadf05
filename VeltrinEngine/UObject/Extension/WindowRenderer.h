#pragma once

#include "Utils/Vec.h"

#include <cstdint>
#include <string>

class UObject;
class UTexture;
class UViewportWindow;
struct TextureInfo;

// What the Deus Ex window tree draws through: the scene renderer's tile, line and text drawing, its
// canvas scene frame, the depth clear and the 3D view of a viewport window. Positions and sizes are
// device pixels; texture coordinates are texels.
class WindowRenderer
{
public:
	virtual ~WindowRenderer() = default;

	// One screen-aligned textured rectangle; the renderer fills the texture's TextureInfo (FillTextureInfo).
	virtual void DrawDeviceTile(UTexture* texture, uint32_t polyFlags, float x, float y, float width, float height, float u, float v,
		float uExtent, float vExtent, float depth, const vec4& color, const vec4& fog) = 0;
	// A screen-space line; with scaled, both points' x and y are multiplied by the UI scale first.
	virtual void Draw2DLine(uint32_t polyFlags, bool scaled, const vec4& color, const vec3& from, const vec3& to) = 0;
	// Text in a font at (x, y) without wrapping; y moves down past the drawn line.
	virtual void DrawText(UObject* font, float x, float& y, const vec4& color, uint32_t polyFlags, const std::string& text) = 0;
	// Hands the canvas scene frame to the device before the windows are drawn.
	virtual void SetCanvasSceneFrame() = 0;
	virtual void ClearDepth() = 0;
	virtual void DrawViewportWindowScene(UViewportWindow* window) = 0;
};

// The TextureInfo of a texture as a device is to draw it: the texture as cache identity and owner, scale
// 1, pan 0, its format, size, mips and its palette's colours when it has one.
TextureInfo FillTextureInfo(UTexture* texture);
