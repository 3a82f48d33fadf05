#pragma once

#include "VeltrinWidgets/Core/TrueTypeFont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Canvas;
class CanvasTexture;

// One rasterised glyph of a canvas font, in device pixels. The texture's top-left pixel sits at
// (XOffset, YOffset) from the pen on the baseline (y down); a glyph without a texture failed to
// rasterise and is drawn as the space.
struct CanvasGlyph
{
	double XOffset = 0.0;
	double YOffset = 0.0;
	double Advance = 0.0;
	double U = 0.0;
	double V = 0.0;
	double Width = 0.0;
	double Height = 0.0;
	std::shared_ptr<CanvasTexture> Texture;
};

// One font file at one pixel height, with the glyphs made so far for the canvas that asked.
class CanvasFont
{
public:
	CanvasFont(const std::string& name, std::vector<uint8_t> data, double height);

	// Null when the font does not map the code point; glyphs are made on first use.
	CanvasGlyph* GetGlyph(Canvas* canvas, uint32_t codePoint);

	// Sub-pixel texture pixels 0xAARRGGBB from a coverage bitmap three columns per pixel wide.
	static std::vector<uint32_t> FilterCoverage(const GlyphBitmap& bitmap, int& textureWidth);

	std::unique_ptr<TrueTypeFont> TrueType;
	std::string Name;
	double Height = 0.0;
	TrueTypeFontMetrics Metrics;
	std::unordered_map<uint32_t, std::unique_ptr<CanvasGlyph>> Glyphs;
};

// The font files a font name stands for, at one pixel height, tried in order for each character.
class CanvasFontGroup
{
public:
	CanvasFontGroup(const std::string& name, double height);

	// A null or empty language tries every font first; else the fonts for that language or any.
	// The second pass tries every font. Null when no font maps the code point.
	CanvasGlyph* GetGlyph(Canvas* canvas, uint32_t codePoint, const std::string* language);
	// The first font's metrics; zero when the loader gave no font.
	TrueTypeFontMetrics GetMetrics() const;

	struct Entry
	{
		std::unique_ptr<CanvasFont> Font;
		std::string Language;
	};

	double Height = 0.0;
	std::vector<Entry> Fonts;
};
