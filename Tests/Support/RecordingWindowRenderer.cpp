/*
 * Writes each drawing call of a window renderer as one text line, kept in Lines and passed to an
 * optional callback. Depth, fog and alpha are left out of the tile lines, so differences in them
 * do not show.
 */
#include "Support/RecordingWindowRenderer.h"

#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Extension/UWindow.h"

#include <cmath>
#include <cstdio>

namespace
{
	std::string Number(float value)
	{
		char text[64];
		// Six significant digits without trailing zeros: 10.0 becomes "10".
		std::snprintf(text, sizeof(text), "%g", value);
		return text;
	}

	std::string Byte(float unit)
	{
		// Rounded, not cut: 0.5 gives 127.5 and so 128. Values outside 0 to 1 are not clamped.
		return std::to_string(static_cast<int>(std::lround(unit * 255.0f)));
	}
}

void RecordingWindowRenderer::Record(const std::string& line)
{
	// Stored before the callback runs, so OnLine already finds the line at the end of Lines.
	Lines.push_back(line);
	if (OnLine)
		OnLine(line);
}

void RecordingWindowRenderer::DrawDeviceTile(UTexture*, uint32_t polyFlags, float x, float y, float width, float height, float u, float v,
	float uExtent, float vExtent, float, const vec4& color, const vec4&)
{
	Record("tile " + std::to_string(polyFlags) + " " + Number(x) + " " + Number(y) + " " + Number(width) + " " + Number(height) + " " +
		Number(u) + " " + Number(v) + " " + Number(uExtent) + " " + Number(vExtent) + " " + Byte(color.x) + " " + Byte(color.y) + " " +
		Byte(color.z));
}

void RecordingWindowRenderer::Draw2DLine(uint32_t polyFlags, bool scaled, const vec4&, const vec3& from, const vec3& to)
{
	Record("line " + std::to_string(polyFlags) + " " + (scaled ? "1" : "0") + " " + Number(from.x) + " " + Number(from.y) + " " +
		Number(to.x) + " " + Number(to.y));
}

void RecordingWindowRenderer::DrawText(UObject* font, float x, float& y, const vec4&, uint32_t, const std::string& text)
{
	Record("text " + Number(x) + " " + Number(y) + " " + text);
	UFont* glyphs = UObject::TryCast<UFont>(font);
	// The height of a space stands for the line height; a height of zero falls back to 10 just as
	// a missing font does.
	float height = glyphs ? UGC::GetStringWidth(glyphs, " ").second : 0.0f;
	y += height > 0.0f ? height : 10.0f;
}

void RecordingWindowRenderer::DrawViewportWindowScene(UViewportWindow* window)
{
	Record("viewport " + (window ? window->Name.ToString() : std::string("None")));
}
