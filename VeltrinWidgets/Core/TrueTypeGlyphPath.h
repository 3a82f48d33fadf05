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
	// Inline: the font loaders call these once per outline segment.
	void LineTo(GlyphPathPoint point)
	{
		GlyphPathContour& contour = contours.back();
		contour.points.push_back(point);
		contour.segments.push_back(GlyphPathLine);
	}
	void QuadTo(GlyphPathPoint control, GlyphPathPoint point)
	{
		GlyphPathContour& contour = contours.back();
		contour.points.push_back(control);
		contour.points.push_back(point);
		contour.segments.push_back(GlyphPathQuadratic);
	}
	void CubicTo(GlyphPathPoint control1, GlyphPathPoint control2, GlyphPathPoint point)
	{
		GlyphPathContour& contour = contours.back();
		contour.points.push_back(control1);
		contour.points.push_back(control2);
		contour.points.push_back(point);
		contour.segments.push_back(GlyphPathCubic);
	}
	void Close();
	// Back to a new path's state, keeping the storage of the contours for the next path.
	void Clear();

	int32_t fillRule = 1; // 0 = even-odd, anything else = non-zero winding
	std::vector<GlyphPathContour> contours;

private:
	// Appends an empty contour that starts at (0, 0), reusing a cleared one's storage when there is one.
	void StartContour();

	std::vector<GlyphPathContour> spareContours;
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

	// The same for a path handed over as it is made, by a loader that need not keep it: Start, then for
	// each contour StartContour, its segments and, for a closed one, CloseContour, then Finish with the
	// fill rule. The coverage is that of Rasterize on a path of those contours. One such path at a time
	// per thread.
	static PathFillRasterizer& Start(uint8_t* buffer, int32_t width, int32_t height, bool keepContents);
	void StartContour(GlyphPathPoint point) { StartPoint = CurrentPoint = point; }
	void AddLine(GlyphPathPoint point);
	void AddQuadratic(GlyphPathPoint control, GlyphPathPoint point);
	void CloseContour() { AddLine(StartPoint); }
	void Finish(int32_t fillRule);

private:
	struct Crossing
	{
		double x; // in eighths of a pixel
		int32_t winding; // +1 for an edge going up (toward smaller y), -1 going down
	};

	struct SpanIterator
	{
		int32_t start = 0;
		int32_t end = 0; // exclusive
		const Crossing* crossings = nullptr;
		uint32_t crossingCount = 0;
		uint32_t nextIndex = 0;
		int32_t winding = 0;
		bool valid = false;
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

	PathFillRasterizer() = default;

	// Readies the working state for one image, keeping the storage of earlier calls.
	void Begin(int32_t width, int32_t height);
	void LineTo(double x, double y);
	void AddEdge(double fromX, double fromY, double toX, double toY);
	void AddCrossings(int32_t first, int32_t end, double y0, double x0, double dx, double inverseDy, int32_t winding);
	// The four edges from points[0] through points[4], all finite.
	void AddFourEdges(const GlyphPathPoint* points);
	void QuadraticTo(GlyphPathPoint control, GlyphPathPoint point);
	void CubicTo(GlyphPathPoint control1, GlyphPathPoint control2, GlyphPathPoint point);
	void GrowCrossingLists();
	Crossing* CrossingList(int32_t line) { return CrossingStore.data() + (size_t)line * CrossingCapacity; }
	void FillBands(int32_t fillRule, uint8_t* buffer);
	void FillBandRows(int32_t band, int32_t py, int32_t rows, uint8_t* buffer);
	static void AddRowCoverage(uint8_t* line, const int32_t* differences, int32_t columns, bool fits16Bits, const uint8_t* bufferEnd);
	static int32_t AddSpanSamples(uint16_t* row, int32_t x0, int32_t s, int32_t e);
	void NextSpan(SpanIterator& it) const;
	TileResult FillTile(int32_t x0);

	int32_t Width = 0;
	int32_t Height = 0;
	uint8_t* Output = nullptr;
	GlyphPathPoint StartPoint;
	GlyphPathPoint CurrentPoint;
	int32_t SubSampleWidth = 0;
	int32_t SubScanlineCount = 0;
	int32_t FillRule = 1;
	double LineLimit = 0.0; // SubScanlineCount
	double LowestCrossing = 0.0, HighestCrossing = 0.0; // where crossings are pulled to
	// One sorted crossing list per sub-scanline, kept in one block: list i holds
	// CrossingCounts[i] entries from CrossingStore[i * CrossingCapacity]. The capacity doubles
	// when a list fills, so no list needs an allocation of its own; the block stays with the
	// thread's rasteriser for the next call.
	std::vector<Crossing> CrossingStore; // entries past a list's count are never read
	std::vector<uint32_t> CrossingCounts;
	size_t CrossingCapacity = 8;
	int32_t FirstTouched = 0;
	int32_t EndTouched = 0;
	// Samples inside the outline per pixel of the current tile, made coverage when the tile is written.
	uint16_t TileSamples[TileSize * TileSize];
	SpanIterator Spans[BandSubScanlines];
	// Per pixel of the band's 16 rows, for bands that have no full tile: the change in samples inside
	// the outline from the pixel before, two more a row than the band has pixels.
	std::vector<int32_t> BandSamples;
	static constexpr uint32_t SampleBias = 0x80808080;
	// The band's sub-scanlines whose iterator is still valid, and how many there are.
	uint8_t Live[BandSubScanlines];
	int LiveCount = 0;
};
