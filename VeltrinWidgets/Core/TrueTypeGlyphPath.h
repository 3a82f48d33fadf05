#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct GlyphPathPoint
{
	double x = 0.0;
	double y = 0.0;
};

enum GlyphPathSegment : int32_t
{
	GlyphPathLine = 0,      // takes 1 point
	GlyphPathQuadratic = 1, // control, end: takes 2 points
	GlyphPathCubic = 2,     // two controls, end: takes 3 points
};

struct GlyphPathContour
{
	std::vector<GlyphPathPoint> points; // point 0 is the start point
	std::vector<int32_t> segments;     // GlyphPathSegment values; any other value takes no point
	bool closed = false;
};

// Contours of line, quadratic and cubic segments in output pixels (x right, y down), the
// rasteriser's input. A new path holds one empty contour that starts at (0, 0).
class GlyphPath
{
public:
	GlyphPath();

	void MoveTo(GlyphPathPoint point);
	void LineTo(GlyphPathPoint point);
	void QuadTo(GlyphPathPoint control, GlyphPathPoint point);
	void CubicTo(GlyphPathPoint control1, GlyphPathPoint control2, GlyphPathPoint point);
	void Close();

	int32_t fillRule = 1; // 0 = even-odd, anything else = non-zero winding
	std::vector<GlyphPathContour> contours;
};

// Turns a GlyphPath into 8-bit coverage (0 empty, 255 full), sampling every pixel on an 8 x 8
// grid. Each sub-scanline keeps a sorted list of edge crossings; the image is filled in tiles
// of 16 x 16 pixels, with a plain fill for tiles wholly inside the outline.
class PathFillRasterizer
{
public:
	// Coverage is added into buffer (width x height bytes) with saturation at 255;
	// keepContents false clears the buffer first.
	static void Rasterize(const GlyphPath& path, uint8_t* buffer, int32_t width, int32_t height, bool keepContents);

	// Largest image side accepted; keeps every sub-sample position within 32-bit integers.
	static constexpr int32_t MaxImageSide = 1 << 20;

private:
	struct Crossing
	{
		double x; // in eighths of a pixel
		bool up;
	};

	struct SpanIterator
	{
		bool valid = false;
		int32_t start = 0;
		int32_t end = 0; // exclusive
		const Crossing* crossings = nullptr;
		size_t crossingCount = 0;
		int32_t fillRule = 1;
		size_t nextIndex = 0;
		int32_t winding = 0;
	};

	enum TileResult
	{
		TileEmpty = 0,
		TilePartial = 1,
		TileFull = 2,
	};

	static constexpr int TileSize = 16;
	static constexpr int SubSamples = 8;
	static constexpr int BandSubScanlines = TileSize * SubSamples;

	PathFillRasterizer(int32_t width, int32_t height);

	void LineTo(GlyphPathPoint point);
	void QuadraticTo(GlyphPathPoint control, GlyphPathPoint point);
	void CubicTo(GlyphPathPoint control1, GlyphPathPoint control2, GlyphPathPoint point);
	void AddCrossing(int32_t line, Crossing crossing);
	void GrowCrossingLists();
	void FillBands(int32_t fillRule, uint8_t* buffer);
	static void NextSpan(SpanIterator& it);
	TileResult FillTile(int32_t x0);

	int32_t Width;
	int32_t Height;
	GlyphPathPoint StartPoint;
	GlyphPathPoint CurrentPoint;
	int32_t SubSampleWidth;
	int32_t SubScanlineCount;
	// One sorted crossing list per sub-scanline, kept in one block: list i holds
	// CrossingCounts[i] entries from CrossingStore[i * CrossingCapacity]. The capacity doubles
	// when a list fills, so no list needs an allocation of its own.
	std::unique_ptr<Crossing[]> CrossingStore; // entries past a list's count are never read
	std::vector<uint32_t> CrossingCounts;
	size_t CrossingCapacity = 8;
	int32_t FirstTouched;
	int32_t EndTouched;
	uint8_t Tile[TileSize * TileSize];
	SpanIterator Spans[BandSubScanlines];
};
