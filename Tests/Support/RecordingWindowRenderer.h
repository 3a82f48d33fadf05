#pragma once

#include "UObject/Extension/WindowRenderer.h"

#include <functional>
#include <string>
#include <vector>

// A window renderer that records one line per call: "tile FLAGS X Y W H U V UL VL R G B" (device
// pixels, the colour as bytes), "line FLAGS SCALED X0 Y0 X1 Y1", "text X Y TEXT", "scene frame",
// "clear depth" and "viewport NAME". Each line is also handed to OnLine when set.
class RecordingWindowRenderer : public WindowRenderer
{
public:
	std::vector<std::string> Lines;
	std::function<void(const std::string&)> OnLine;

	void DrawDeviceTile(UTexture* texture, uint32_t polyFlags, float x, float y, float width, float height, float u, float v,
		float uExtent, float vExtent, float depth, const vec4& color, const vec4& fog) override;
	void Draw2DLine(uint32_t polyFlags, bool scaled, const vec4& color, const vec3& from, const vec3& to) override;
	// Moves y down by the font's line height, 10 without a font.
	void DrawText(UObject* font, float x, float& y, const vec4& color, uint32_t polyFlags, const std::string& text) override;
	void SetCanvasSceneFrame() override { Record("scene frame"); }
	void ClearDepth() override { Record("clear depth"); }
	void DrawViewportWindowScene(UViewportWindow* window) override;

private:
	void Record(const std::string& line);
};
