#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class UFont;
class UTexture;

// A clip rectangle in device pixels; Right and Bottom are exclusive.
struct GCClipRect
{
	float Left = 0.0f;
	float Top = 0.0f;
	float Right = 0.0f;
	float Bottom = 0.0f;
};

// One token of a laid-out text: a word, a blank run, "\n" or "\r", with the colour of its glyphs.
struct GCTextToken
{
	std::string Text;
	Color TokenColor;
};

// The graphics context every window draws through. Its state lives in its script properties except
// the origin, the clip rectangle with its stack and the special-text flag. Destinations are in window
// units relative to the origin, scaled by the UI scale to device pixels; sources are texels.
class UGC : public UObject
{
public:
	VE_PROPERTY_ACCESSORS_UGC

	using UObject::UObject;

	bool SpecialTextEnabled = false;
	// The absolute position of the window being drawn, in UI units.
	float DrawOffsetX = 0.0f;
	float DrawOffsetY = 0.0f;
	GCClipRect ClipRect;
	// The saved clip rectangles, most recent last.
	std::vector<GCClipRect> ClipStack;

	// Style and flags.
	void SetStyle(uint8_t style);
	uint8_t GetStyle() { return Style(); }
	void EnableDrawing(bool enable) { bDrawEnabled() = enable; }
	bool IsDrawingEnabled() { return bDrawEnabled(); }
	void EnableMasking(bool enable) { bMasked() = enable; }
	bool IsMaskingEnabled() { return bMasked(); }
	void EnableModulation(bool enable) { bModulated() = enable; }
	bool IsModulationEnabled() { return bModulated(); }
	void EnableSmoothing(bool enable) { bSmoothed() = enable; }
	bool IsSmoothingEnabled() { return bSmoothed(); }
	void EnableTranslucency(bool enable) { bTranslucent() = enable; }
	bool IsTranslucencyEnabled() { return bTranslucent(); }
	void EnableTranslucentText(bool enable) { bTextTranslucent() = enable; }
	bool IsTranslucentTextEnabled() { return bTextTranslucent(); }
	void EnableWordWrap(bool enable) { bWordWrap() = enable; }
	bool IsWordWrapEnabled() { return bWordWrap(); }
	void EnableSpecialText(bool enable) { SpecialTextEnabled = enable; }
	bool IsSpecialTextEnabled() { return SpecialTextEnabled; }
	uint32_t GetDrawPolyFlags();
	uint32_t GetTextPolyFlags();

	// Colours, alignments, fonts, spacing.
	void SetTileColor(const Color& color) { tileColor() = color; }
	void GetTileColor(Color& color) { color = tileColor(); }
	void SetTextColor(const Color& color) { TextColor() = color; }
	void GetTextColor(Color& color) { color = TextColor(); }
	void SetHorizontalAlignment(uint8_t align) { HAlign() = align; }
	uint8_t GetHorizontalAlignment() { return HAlign(); }
	void SetVerticalAlignment(uint8_t align) { VAlign() = align; }
	uint8_t GetVerticalAlignment() { return VAlign(); }
	void SetAlignments(uint8_t h, uint8_t v);
	void GetAlignments(uint8_t& h, uint8_t& v);
	void SetNormalFont(UObject* font);
	void SetBoldFont(UObject* font);
	void SetFont(UObject* font);
	void SetFonts(UObject* normal, UObject* bold);
	void GetFonts(UObject*& normal, UObject*& bold);
	void SetTextVSpacing(float spacing) { textVSpacing() = spacing; }
	float GetTextVSpacing() { return textVSpacing(); }
	void SetBaselineData(std::optional<float> baseline, std::optional<float> underline);

	// The clip rectangle (device pixels).
	void SetClipRect(float x0, float y0, float x1, float y1);
	void PushClipRect(float x0, float y0, float x1, float y1);
	void PopClipRect();
	// The rectangle with each value multiplied by the UI scale.
	static GCClipRect ScaleRectByUIScale(const GCClipRect& rect);

	// Tiles and the drawing primitives.
	void DrawClippedTile(UTexture* texture, GCClipRect destination, GCClipRect source, const Color& color, uint32_t polyFlags);
	void DrawTexture(float x, float y, float width, float height, float sourceX, float sourceY, UObject* texture);
	void DrawPattern(float x, float y, float width, float height, float originX, float originY, UObject* texture);
	void DrawStretchedTexture(float x, float y, float width, float height, float sourceX, float sourceY, float sourceWidth,
		float sourceHeight, UObject* texture);
	void DrawIcon(float x, float y, UObject* texture);
	void DrawBox(float x, float y, float width, float height, float originX, float originY, float thickness, UObject* texture);
	// The nine textures in the order top-left, top-right, bottom-left, bottom-right, left, right, top,
	// bottom, centre.
	void DrawBorders(float x, float y, float width, float height, float left, float right, float top, float bottom,
		UObject* const (&textures)[9], std::optional<bool> stretchHorizontally = {}, std::optional<bool> stretchVertically = {});
	void ClearZ();

	// Text.
	static Array<GCTextToken> SplitTextIntoWords(const std::string& text, const Color& color);
	// The summed glyph widths of the string and the height of its tallest glyph.
	static std::pair<float, float> GetStringWidth(UFont* font, const std::string& text);
	std::pair<float, float> LayoutText(UFont* font, const std::string& text, const Color& color, uint32_t polyFlags, bool measureOnly,
		float x, float y, float width);
	void DrawTextLine(const Array<GCTextToken>& tokens, size_t first, size_t end, UFont* font, uint32_t polyFlags, float x, float y);
	void DrawText(float x, float y, float width, float height, const std::string& text);
	void GetTextExtent(float width, float& extentWidth, float& extentHeight, const std::string& text);
	float GetFontHeight(std::optional<bool> ignored = {});

	// Natives that only report themselves.
	void CopyGC(UObject* other);
	void DrawActor(UObject* actor);
	void Intersect(float x0, float y0, float x1, float y1);
	void PopGC(std::optional<int32_t> index = {});
	int32_t PushGC();

private:
	// Destination (x, y, w, h) in window units: plus the origin, times the UI scale.
	GCClipRect DeviceRect(float x, float y, float width, float height);
	UTexture* DrawableTexture(UObject* texture);
};
