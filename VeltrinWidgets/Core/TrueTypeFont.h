#pragma once

#include "VeltrinWidgets/Core/TrueTypeCFF.h"
#include "VeltrinWidgets/Core/TrueTypeCharacterMap.h"
#include "VeltrinWidgets/Core/TrueTypeFileReader.h"
#include "VeltrinWidgets/Core/TrueTypeTables.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class GlyphPath;

// The coverage bitmap of one glyph. Horizontal values are in thirds of a pixel: the bitmap has
// one coverage column per colour sub-pixel.
struct GlyphBitmap
{
	int32_t advance = 0; // advance width, thirds of a pixel
	int32_t left = 0;    // first column relative to the pen, thirds of a pixel
	int32_t top = 0;     // first row relative to the baseline, pixels, y down
	int32_t width = 0;   // coverage columns
	int32_t height = 0;  // coverage rows
	std::unique_ptr<uint8_t[]> coverage; // width x height bytes, null for an empty glyph
};

struct TrueTypeGlyphPoint
{
	float x = 0.0f;
	float y = 0.0f;
};

// The points of one TrueType glyph in font units (y up), as stored: quadratic on-curve and
// off-curve points with composite components resolved.
struct TrueTypeGlyphOutline
{
	std::vector<int32_t> endPoints; // index of each contour's last point
	std::vector<uint8_t> flags;     // one per point, bit 0x01 = on curve
	std::vector<TrueTypeGlyphPoint> points;
	// Components loaded so far; bounds the work of composites that reuse glyphs many times.
	int32_t componentCount = 0;
};

// One parsed font face of a TrueType/OpenType file or collection. Complete when constructed
// and read-only afterwards; the file bytes are shared, never copied.
class TrueTypeFont
{
public:
	TrueTypeFont(std::shared_ptr<TTFDataBuffer> data, int32_t ttcIndex = 0);

	// 0 when the code point is not mapped (or mapped past the font's glyphs).
	uint32_t GetGlyphIndex(uint32_t codePoint) const;
	TrueTypeFontMetrics GetFontMetrics(double size) const;
	double GetAdvanceWidth(uint32_t glyph, double size) const;
	GlyphBitmap GetGlyphBitmap(uint32_t glyph, double size) const;

	// Every mapped code point up to U+10FFFF with its glyph, in ascending order.
	std::vector<std::pair<uint32_t, uint32_t>> GetMappedCodePoints() const;

	uint32_t GetGlyphCount() const { return maxp.numGlyphs; }
	bool IsCollection() const { return collection.numFonts != 0; }
	uint32_t GetFaceCount() const { return IsCollection() ? collection.numFonts : 1; }
	bool HasCFFOutlines() const { return directory.sfntVersion != TrueTypeOutlines; }

	// A new TrueType file holding the listed glyphs of this font (glyf outlines only), glyph i
	// of the file being the i-th of the list. Composite glyphs keep their components' indices.
	std::shared_ptr<TTFDataBuffer> CreateSubsetFont(const std::vector<uint16_t>& glyphs) const;

	// Appends the glyf outline of a glyph, composites resolved; the caller passes depth 0.
	void LoadGlyphOutline(TrueTypeGlyphOutline& outline, uint32_t glyph, int32_t depth) const;

	// Bounds of the work one glyph request may cause, whatever a composite refers to.
	static constexpr int32_t MaxGlyphComponents = 1 << 14;
	static constexpr size_t MaxGlyphPoints = 1 << 21;

	std::shared_ptr<TTFDataBuffer> data;
	TTCHeader collection;
	TTFTableDirectory directory;
	TTFCMapTable cmap;
	TTFHeadTable head;
	TTFHheaTable hhea;
	TTFHmtxTable hmtx;
	TTFMaxpTable maxp;
	TTFNameTable name;
	TTFOS2Table os2;
	TTFTableRecord glyfRecord;
	std::vector<uint32_t> loca;
	CFFTable cff;
	TrueTypeCharacterMapGroups characterMap;

	static constexpr uint32_t TrueTypeOutlines = 0x00010000;
	static constexpr uint32_t CFFOutlines = 0x4F54544F; // "OTTO"

private:
	struct HorizontalMetrics
	{
		uint16_t advanceWidth = 0;
		int16_t leftSideBearing = 0;
	};

	void SelectCharacterMap(TrueTypeFileReader& reader);
	TrueTypeFileReader OpenRequiredTable(const char* tag) const;
	HorizontalMetrics GetHorizontalMetrics(uint32_t glyph) const;
	double GetScale(double size) const;

	GlyphBitmap GetGlyfGlyphBitmap(uint32_t glyph, double size) const;
	GlyphBitmap GetCFFGlyphBitmap(uint32_t glyph, double size) const;
	GlyphBitmap FinishGlyphBitmap(GlyphPath& path, uint16_t advanceWidth, double scale) const;
	// The bitmap of a path's box (x already three columns a pixel, y growing downward), its coverage
	// allocated but not yet drawn.
	GlyphBitmap StartGlyphBitmap(bool finite, double minX, double minY, double maxX, double maxY, uint16_t advanceWidth, double scale, double& left, double& top) const;
};
