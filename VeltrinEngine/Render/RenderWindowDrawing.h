#pragma once

#include "UObject/Extension/WindowRenderer.h"

class RenderSubsystem;

// The Deus Ex window tree's drawing through the scene renderer: device tiles, lines and debug text on
// the canvas, the canvas frame, the depth clear and the viewport windows' 3D views.
class RenderWindowDrawing : public WindowRenderer
{
public:
	explicit RenderWindowDrawing(RenderSubsystem& render) : Render(render) {}

	void DrawDeviceTile(UTexture* texture, uint32_t polyFlags, float x, float y, float width, float height, float u, float v, float uExtent,
		float vExtent, float depth, const vec4& color, const vec4& fog) override;
	void Draw2DLine(uint32_t polyFlags, bool scaled, const vec4& color, const vec3& from, const vec3& to) override;
	void DrawText(UObject* font, float x, float& y, const vec4& color, uint32_t polyFlags, const std::string& text) override;
	void SetCanvasSceneFrame() override;
	void ClearDepth() override;
	void DrawViewportWindowScene(UViewportWindow* window) override;

private:
	RenderSubsystem& Render;
};
