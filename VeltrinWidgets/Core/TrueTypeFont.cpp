#include "VeltrinWidgets/Core/TrueTypeFont.h"
#include "VeltrinWidgets/Core/TrueTypeGlyphPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TrueTypeFont::TrueTypeFont(std::shared_ptr<TTFDataBuffer> fontData, int32_t ttcIndex) : data(std::move(fontData))
{
	if (!data)
		throw std::runtime_error("Missing TTF file data");
	uint64_t size = data->size();
	if (size > 0x7FFFFFFF)
		throw std::runtime_error("TTF file is larger than 2 gigabytes!");

	TrueTypeFileReader reader(data->data(), size);
	uint32_t tag = reader.ReadTag();
	reader.Seek(0);
	if (tag == MakeTTFTag("ttcf"))
	{
		collection.Read(reader);
		if (ttcIndex < 0 || (uint32_t)ttcIndex >= collection.numFonts)
			throw std::runtime_error("TTC font index out of bounds");
		reader.Seek(collection.offsets[ttcIndex]);
	}
	directory.Read(reader);

	TrueTypeFileReader table = OpenRequiredTable("head");
	head.Read(table);
	// Every size conversion divides by the em size.
	if (head.unitsPerEm == 0)
		throw std::runtime_error("Invalid unitsPerEm in TTF head table");
	table = OpenRequiredTable("hhea");
	hhea.Read(table);
	table = OpenRequiredTable("maxp");
	maxp.Read(table);
	table = OpenRequiredTable("hmtx");
	hmtx.Read(table, hhea, maxp);
	table = OpenRequiredTable("name");
	name.Read(table);
	table = OpenRequiredTable("OS/2");
	os2.Read(table);
	table = OpenRequiredTable("cmap");
	cmap.Read(table);
	SelectCharacterMap(table);

	if (directory.sfntVersion == TrueTypeOutlines)
	{
		table = OpenRequiredTable("loca");
		loca = ReadTTFLocaTable(table, head, maxp);
		glyfRecord = directory.GetRecord("glyf");
	}
	else if (directory.sfntVersion == CFFOutlines)
	{
		cff.record = directory.GetRecord("CFF ");
		table = OpenTableRecord(data->data(), size, cff.record);
		cff.Read(table);
	}
	else
	{
		throw std::runtime_error("Unsupported font outlines");
	}
}

TrueTypeFileReader TrueTypeFont::OpenRequiredTable(const char* tag) const
{
	return directory.OpenTable(data->data(), data->size(), tag);
}

void TrueTypeFont::SelectCharacterMap(TrueTypeFileReader& reader)
{
	characterMap.Select(reader, cmap);
}

uint32_t TrueTypeFont::GetGlyphIndex(uint32_t codePoint) const
{
	// A broken map may point past the font's glyphs: such a code counts as unmapped.
	uint32_t glyph = characterMap.Lookup(codePoint);
	return glyph < maxp.numGlyphs ? glyph : 0;
}

std::vector<std::pair<uint32_t, uint32_t>> TrueTypeFont::GetMappedCodePoints() const
{
	const uint32_t lastCodePoint = 0x10FFFF;
	std::vector<CharacterMapGroup> ranges;
	for (const auto* groups : { &characterMap.sequentialGroups, &characterMap.constantGroups })
	{
		for (const CharacterMapGroup& group : *groups)
		{
			if (group.firstCode <= group.lastCode && group.firstCode <= lastCodePoint)
				ranges.push_back({ group.firstCode, std::min(group.lastCode, lastCodePoint), 0 });
		}
	}
	std::sort(ranges.begin(), ranges.end(), [](const CharacterMapGroup& a, const CharacterMapGroup& b) { return a.firstCode < b.firstCode; });

	std::vector<std::pair<uint32_t, uint32_t>> mapped;
	uint32_t next = 0; // codes below are done; ranges may overlap
	for (const CharacterMapGroup& range : ranges)
	{
		for (uint32_t c = std::max(range.firstCode, next); c <= range.lastCode; c++)
		{
			if (uint32_t glyph = GetGlyphIndex(c))
				mapped.push_back({ c, glyph });
		}
		next = std::max(next, range.lastCode + 1);
	}
	return mapped;
}

double TrueTypeFont::GetScale(double size) const
{
	double scale = size / head.unitsPerEm;
	if (!std::isfinite(scale) || size < 0.0)
		throw std::runtime_error("Invalid font size");
	return scale;
}

TrueTypeFontMetrics TrueTypeFont::GetFontMetrics(double size) const
{
	double scale = GetScale(size);
	TrueTypeFontMetrics metrics;
	if (os2.usWinAscent != 0 || os2.usWinDescent != 0)
	{
		metrics.ascent = os2.usWinAscent * scale;
		metrics.descent = os2.usWinDescent * scale;
	}
	else
	{
		// The em height is split into ascent and descent at the typographic descender.
		metrics.descent = -os2.sTypoDescender * scale;
		metrics.ascent = os2.sTypoAscender * scale + (size - os2.sTypoAscender * scale - metrics.descent);
	}
	metrics.lineGap = os2.sTypoLineGap * scale;
	metrics.capHeight = os2.sCapHeight * scale;
	metrics.xMin = head.xMin * scale;
	metrics.xMax = head.xMax * scale;
	metrics.yMin = head.yMin * scale;
	metrics.yMax = head.yMax * scale;
	return metrics;
}

TrueTypeFont::HorizontalMetrics TrueTypeFont::GetHorizontalMetrics(uint32_t glyph) const
{
	// Indices past the font (reachable through a broken character map) use glyph 0; a font
	// without full metric entries has no advance to give.
	if (glyph >= maxp.numGlyphs)
		glyph = 0;
	HorizontalMetrics metrics;
	if (glyph < hmtx.hMetrics.size())
	{
		metrics.advanceWidth = hmtx.hMetrics[glyph].advanceWidth;
		metrics.leftSideBearing = hmtx.hMetrics[glyph].lsb;
		return metrics;
	}
	if (!hmtx.hMetrics.empty())
		metrics.advanceWidth = hmtx.hMetrics.back().advanceWidth;
	size_t extra = glyph - hmtx.hMetrics.size();
	if (extra < hmtx.leftSideBearings.size())
		metrics.leftSideBearing = hmtx.leftSideBearings[extra];
	return metrics;
}

double TrueTypeFont::GetAdvanceWidth(uint32_t glyph, double size) const
{
	GetScale(size);
	return size * GetHorizontalMetrics(glyph).advanceWidth / head.unitsPerEm;
}

// Nearest integer with halves away from zero, refusing values no 32-bit field can hold.
static int32_t RoundGlyphValue(double value)
{
	double rounded = std::round(value);
	if (!(rounded >= (double)INT32_MIN && rounded <= (double)INT32_MAX))
		throw std::runtime_error("Glyph metrics out of range");
	return (int32_t)rounded;
}

GlyphBitmap TrueTypeFont::GetGlyphBitmap(uint32_t glyph, double size) const
{
	GetScale(size);
	if (glyph >= maxp.numGlyphs)
		throw std::runtime_error("Glyph index out of bounds");
	if (directory.sfntVersion == TrueTypeOutlines)
		return GetGlyfGlyphBitmap(glyph, size);
	return GetCFFGlyphBitmap(glyph, size);
}

#if defined(__SSE2__)
// The box gathered with x and y side by side: its corners, and whether no coordinate left a NaN behind.
static bool StoreBox(__m128d low, __m128d high, __m128d nan, double& minX, double& minY, double& maxX, double& maxY)
{
	minX = _mm_cvtsd_f64(low);
	minY = _mm_cvtsd_f64(_mm_unpackhi_pd(low, low));
	maxX = _mm_cvtsd_f64(high);
	maxY = _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
	return _mm_movemask_pd(_mm_cmpeq_pd(nan, _mm_setzero_pd())) == 3;
}
#endif

static GlyphPathPoint Midpoint(GlyphPathPoint a, GlyphPathPoint b)
{
	return { (a.x + b.x) * 0.5, (a.y + b.y) * 0.5 };
}

GlyphBitmap TrueTypeFont::GetGlyfGlyphBitmap(uint32_t glyph, double size) const
{
	double scale = GetScale(size);
	HorizontalMetrics metrics = GetHorizontalMetrics(glyph);

	if (glyph + 1 < loca.size() && loca[glyph] == loca[glyph + 1])
	{
		GlyphBitmap bitmap;
		bitmap.advance = RoundGlyphValue(metrics.advanceWidth * scale * 3.0);
		bitmap.left = RoundGlyphValue(metrics.leftSideBearing * scale * 3.0);
		return bitmap;
	}

	// The outline's storage stays with the thread for the next glyph.
	static thread_local TrueTypeGlyphOutline outline;
	outline.endPoints.clear();
	outline.flags.clear();
	outline.points.clear();
	outline.componentCount = 0;
	LoadGlyphOutline(outline, glyph, 0);

	// Quadratic contours: runs of off-curve points imply on-curve points at their midpoints. The path
	// goes to the rasteriser as it is made, already finished: the finishing step's box is taken from
	// the outline first. Its points are those of the path in the same arithmetic: every point of the
	// outline is one, a midpoint lies between two, and the path ends with an empty contour at (0, 0).
	const TrueTypeGlyphPoint* outlinePoints = outline.points.data();
	const uint8_t* flags = outline.flags.data();
	auto point = [&](size_t i) { return GlyphPathPoint{ outlinePoints[i].x * scale, outlinePoints[i].y * scale }; };
	auto onCurve = [&](size_t i) { return (flags[i] & 0x01) != 0; };
	auto contourStart = [&](size_t start, size_t end) {
		return onCurve(end) ? point(end) : onCurve(start) ? point(start) : Midpoint(point(end), point(start));
	};
	size_t start = 0;
	for (int32_t endPoint : outline.endPoints)
	{
		if (endPoint < 0 || (size_t)endPoint < start || (size_t)endPoint >= outline.points.size())
			throw std::runtime_error("Invalid glyph");
		start = (size_t)endPoint + 1;
	}
	size_t pathPoints = start; // the outline's points in contours

	// Three coverage columns per pixel, y growing downward. The box starts at the first point.
	GlyphPathPoint first = outline.endPoints.empty() ? GlyphPathPoint{} : contourStart(0, (size_t)outline.endPoints[0]);
	first = { first.x * 3.0, -first.y };
	double minX = first.x, minY = first.y, maxX = first.x, maxY = first.y;
	bool finite = true;
#if defined(__SSE2__)
	// x and y side by side; a coordinate that is not finite leaves a NaN in its difference with itself.
	__m128d stretch = _mm_set_pd(-1.0, 3.0), scales = _mm_set1_pd(scale), low = _mm_set_pd(first.y, first.x), high = low;
	__m128d nan = _mm_setzero_pd();
	auto stretched = [&](size_t i) {
		return _mm_mul_pd(_mm_mul_pd(_mm_set_pd(outlinePoints[i].y, outlinePoints[i].x), scales), stretch);
	};
	auto addToBox = [&](__m128d v) {
		nan = _mm_or_pd(nan, _mm_sub_pd(v, v));
		// As std::min and std::max: an equal coordinate (0 and -0) leaves the box as it is.
		low = _mm_min_pd(v, low);
		high = _mm_max_pd(v, high);
	};
	for (size_t i = 0; i < pathPoints; i++)
		addToBox(stretched(i));
	addToBox(_mm_mul_pd(_mm_setzero_pd(), stretch));
	finite = StoreBox(low, high, nan, minX, minY, maxX, maxY);
#else
	auto addToBox = [&](GlyphPathPoint p) {
		finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
		minX = std::min(minX, p.x);
		minY = std::min(minY, p.y);
		maxX = std::max(maxX, p.x);
		maxY = std::max(maxY, p.y);
	};
	for (size_t i = 0; i < pathPoints; i++)
	{
		GlyphPathPoint p = point(i);
		addToBox({ p.x * 3.0, -p.y });
	}
	addToBox({ 0.0 * 3.0, -0.0 });
#endif
	double left, top;
	GlyphBitmap bitmap = StartGlyphBitmap(finite, minX, minY, maxX, maxY, metrics.advanceWidth, scale, left, top);
	auto place = [&](GlyphPathPoint p) { return GlyphPathPoint{ p.x * 3.0 - left, -p.y - top }; };

	PathFillRasterizer& rasterizer = PathFillRasterizer::Start(bitmap.coverage.get(), bitmap.width, bitmap.height, false);
	start = 0;
	for (int32_t endPoint : outline.endPoints)
	{
		size_t end = (size_t)endPoint;
		rasterizer.StartContour(place(contourStart(start, end)));
		for (size_t i = start; i <= end; i++)
		{
			GlyphPathPoint p = point(i);
			if (onCurve(i))
			{
				rasterizer.AddLine(place(p));
				continue;
			}
			size_t next = i == end ? start : i + 1;
			if (onCurve(next))
			{
				rasterizer.AddQuadratic(place(p), place(point(next)));
				i++; // the end point is consumed
			}
			else
			{
				rasterizer.AddQuadratic(place(p), place(Midpoint(p, point(next))));
			}
		}
		rasterizer.CloseContour();
		start = end + 1;
	}
	rasterizer.Finish(1);
	return bitmap;
}

GlyphBitmap TrueTypeFont::StartGlyphBitmap(bool finite, double minX, double minY, double maxX, double maxY, uint16_t advanceWidth, double scale, double& left, double& top) const
{
	if (!finite)
		throw std::runtime_error("Invalid glyph coordinates");

	left = std::floor(minX);
	top = std::floor(minY);
	double width = std::floor(maxX - left) + 1.0, height = std::floor(maxY - top) + 1.0;
	const double maxSide = 1 << 15, maxArea = 1 << 26;
	if (width > maxSide || height > maxSide || width * height > maxArea)
		throw std::runtime_error("Glyph bitmap too large");

	GlyphBitmap bitmap;
	bitmap.advance = RoundGlyphValue(advanceWidth * scale * 3.0);
	bitmap.left = (int32_t)left;
	bitmap.top = (int32_t)top;
	bitmap.width = (int32_t)width;
	bitmap.height = (int32_t)height;
	bitmap.coverage.reset(new uint8_t[(size_t)bitmap.width * bitmap.height]);
	return bitmap;
}

GlyphBitmap TrueTypeFont::FinishGlyphBitmap(GlyphPath& path, uint16_t advanceWidth, double scale) const
{
	// Three coverage columns per pixel, y growing downward. The box starts at the first point.
	GlyphPathPoint start = {};
	for (const GlyphPathContour& contour : path.contours)
	{
		if (!contour.points.empty())
		{
			start = { contour.points[0].x * 3.0, -contour.points[0].y };
			break;
		}
	}
	double minX = start.x, minY = start.y, maxX = start.x, maxY = start.y;
	bool finite = true;
#if defined(__SSE2__)
	// x and y side by side; a coordinate that is not finite leaves a NaN in its difference with itself.
	__m128d stretch = _mm_set_pd(-1.0, 3.0), low = _mm_loadu_pd(&start.x), high = low, nan = _mm_setzero_pd();
	for (GlyphPathContour& contour : path.contours)
	{
		for (GlyphPathPoint& p : contour.points)
		{
			__m128d v = _mm_mul_pd(_mm_loadu_pd(&p.x), stretch);
			_mm_storeu_pd(&p.x, v);
			nan = _mm_or_pd(nan, _mm_sub_pd(v, v));
			// As std::min and std::max: an equal coordinate (0 and -0) leaves the box as it is.
			low = _mm_min_pd(v, low);
			high = _mm_max_pd(v, high);
		}
	}
	finite = StoreBox(low, high, nan, minX, minY, maxX, maxY);
#else
	for (GlyphPathContour& contour : path.contours)
	{
		for (GlyphPathPoint& p : contour.points)
		{
			p = { p.x * 3.0, -p.y };
			finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
			minX = std::min(minX, p.x);
			minY = std::min(minY, p.y);
			maxX = std::max(maxX, p.x);
			maxY = std::max(maxY, p.y);
		}
	}
#endif
	double left, top;
	GlyphBitmap bitmap = StartGlyphBitmap(finite, minX, minY, maxX, maxY, advanceWidth, scale, left, top);
	for (GlyphPathContour& contour : path.contours)
	{
		for (GlyphPathPoint& p : contour.points)
			p = { p.x - left, p.y - top };
	}
	PathFillRasterizer::Rasterize(path, bitmap.coverage.get(), bitmap.width, bitmap.height, false);
	return bitmap;
}
