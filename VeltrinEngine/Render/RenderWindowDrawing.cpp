/*
 * Forwards the window tree's drawing calls to the render subsystem and its device, adapting
 * arguments where the two interfaces differ. It keeps no state beyond the subsystem reference,
 * which must outlive it.
 */
#include "Render/RenderWindowDrawing.h"
#include "Render/RenderSubsystem.h"

#include "RenderDevice/RenderDevice.h"
#include "UObject/Resources/UFont.h"

void RenderWindowDrawing::DrawDeviceTile(UTexture* texture, uint32_t polyFlags, float x, float y, float width, float height, float u, float v,
	float uExtent, float vExtent, float depth, const vec4& color, const vec4& fog)
{
	if (!texture)
		return;
	TextureInfo info = FillTextureInfo(texture);
	Render.DrawDeviceTile(&info, polyFlags, x, y, width, height, u, v, uExtent, vExtent, depth, color, fog);
}

void RenderWindowDrawing::Draw2DLine(uint32_t polyFlags, bool scaled, const vec4& color, const vec3& from, const vec3& to)
{
	// The renderer's line takes three colour components, so the alpha is dropped here.
	Render.Draw2DLine(polyFlags, scaled, vec3(color.x, color.y, color.z), from, to);
}

void RenderWindowDrawing::DrawText(UObject* font, float x, float& y, const vec4& color, uint32_t polyFlags, const std::string& text)
{
	UFont* f = UObject::TryCast<UFont>(font);
	if (!f)
		return;
	// curX, xl and yl are locals, so whatever the renderer writes to them ends here; y is the
	// caller's own variable.
	float curX = x, xl = 0.0f, yl = 0.0f;
	Render.DrawText(f, curX, y, xl, yl, color, 0.0f, 0.0f, 0.0f, 0.0f, 100000.0f, 100000.0f, false, text, polyFlags, false, false);
}

void RenderWindowDrawing::SetCanvasSceneFrame()
{
	Render.Device->SetSceneFrame(&Render.Canvas.CanvasFrame);
}

void RenderWindowDrawing::ClearDepth()
{
	Render.Device->ClearDepth();
}

void RenderWindowDrawing::DrawViewportWindowScene(UViewportWindow* window)
{
	Render.DrawViewportWindowScene(window);
}
