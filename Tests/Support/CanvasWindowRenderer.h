#pragma once

#include "Support/FakeDisplayWindow.h"
#include "UObject/Extension/WindowRenderer.h"
#include "VeltrinWidgets/Core/BitmapCanvas.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

// A window renderer that paints on the toolkit's software canvas: a tile shows mip 0 of its texture
// through the palette, index 0 clear when the tile is masked; translucency and modulation are drawn
// as plain tiles tinted by the colour. Lines and text are left out.
class CanvasWindowRenderer : public WindowRenderer
{
public:
	CanvasWindowRenderer(int width, int height);

	void DrawDeviceTile(UTexture* texture, uint32_t polyFlags, float x, float y, float width, float height, float u, float v,
		float uExtent, float vExtent, float depth, const vec4& color, const vec4& fog) override;
	void Draw2DLine(uint32_t, bool, const vec4&, const vec3&, const vec3&) override {}
	void DrawText(UObject*, float, float&, const vec4&, uint32_t, const std::string&) override {}
	void SetCanvasSceneFrame() override {}
	void ClearDepth() override {}
	void DrawViewportWindowScene(UViewportWindow*) override {}

	// Writes the picture as a binary PPM (P6).
	void WritePPM(const std::string& path) const;

	FakeDisplayWindow Window;
	BitmapCanvas Canvas;

private:
	std::map<std::pair<UTexture*, bool>, std::unique_ptr<CanvasTexture>> Textures;
};
