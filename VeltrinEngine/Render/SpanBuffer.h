#pragma once

#include "Utils/Array.h"
#include "Utils/FrustumPlanes.h"
#include "Utils/Mat.h"
#include "Utils/Vec.h"

#include <cstdint>

struct BoundingBox;

// The covered columns Start <= x < End of one row.
struct Span
{
	int16_t Start = 0;
	int16_t End = 0;
};

// A run of columns of one row: what a portal newly covered, or a window a nested view may draw into.
struct SpanPiece
{
	int64_t Row = 0;
	int16_t Start = 0;
	int16_t End = 0;
};

// Which parts of the screen opaque surfaces nearer to the eye already cover, row by row, on a fixed
// virtual screen of 2048 x 1080 whatever the window's size, so that occlusion costs the same at every
// resolution. The BSP walk visits surfaces front to back: a surface, subtree or actor whose screen area
// is covered everywhere cannot be seen and is skipped before any drawing.
//
// Each row's covered columns are kept as bits. Read as spans, a row holds sorted, disjoint spans that never
// touch, between the sentinels {-32768, 0} and {2048, 32767}; its free columns are the gaps between
// neighbours. Before the first Reset every row is covered and has no spans.
class SpanBuffer
{
public:
	static constexpr int Width = 2048;
	static constexpr int Height = 1080;

	SpanBuffer();
	SpanBuffer(const SpanBuffer&) = delete;
	SpanBuffer& operator=(const SpanBuffer&) = delete;

	// Starts a view: the frustum of worldToClip, the extra clip plane (a point p survives where
	// a·p.x + b·p.y + c·p.z + d >= 0), and every row free. With window pieces (sorted by row, then start)
	// only the columns inside them stay free.
	void Reset(const mat4& worldToClip, const Array<SpanPiece>& windows, const vec4& clipPlane);

	// False when the box is certainly hidden.
	bool IsBoxVisible(const BoundingBox& box) const;
	// Whether some part of the convex polygon is uncovered; with occlude the uncovered parts become covered.
	bool DrawPolygon(const vec3* points, int count, bool occlude);
	// Covers the polygon and answers the pieces it newly covered, in the order they were covered.
	Array<SpanPiece> GetVisibleSpans(const vec3* points, int count);

	// Covering: merges [x0, x1) into the row and answers whether any of it was free. Not occluding:
	// whether any of it is free.
	bool InsertSpan(int row, int16_t x0, int16_t x1, bool occlude);
	bool RowHasGap(int row, int16_t x0, int16_t x1) const;

	// The row's covered columns as spans, valid until the next call.
	const Array<Span>& GetRow(int row) const;

	// Statistics of the current view.
	int32_t SpanInserts = 0;
	int32_t Polygons = 0;
	int32_t Triangles = 0;

private:
	struct ClipVertex
	{
		vec4 Clip;
		float Distance = 0.0f;
	};
	struct ScreenPoint
	{
		float X = 0.0f;
		float Y = 0.0f;
	};
	// The rectangle around a polygon's screen points.
	struct ScreenRect
	{
		float Left = 1.0e30f;
		float Right = -1.0e30f;
		float Top = 1.0e30f;
		float Bottom = -1.0e30f;
	};

	bool DrawTriangle(const ClipVertex& v0, const ClipVertex& v1, const ClipVertex& v2, bool occlude);
	bool RasterizeTriangle(ScreenPoint a, ScreenPoint b, ScreenPoint c, bool occlude);
	// A convex polygon of the first count Screen points, whose corners need no clipping, a row at a time:
	// each row takes the one span its fan of triangles would cover in pieces, cut to the screen. False, with
	// nothing done, when the polygon is not convex on the screen: the triangles then go one by one.
	bool RasterizeWhole(int count, const ScreenRect& bounds, bool occlude, bool& result);
	static ScreenPoint ToScreen(const vec4& clip);
	// The coverage bits of a row's columns [x0, x1), the run limited to the screen's columns: whether any is
	// clear, and setting them all (true when any was clear).
	bool AnyClear(int row, int x0, int x1) const;
	bool SetBits(int row, int x0, int x1);
	// Whether any column of [x0, x1) is clear in a row of [y0, y1).
	bool AnyClearIn(int y0, int y1, int x0, int x1) const;
	// Whether the screen rectangle around the polygon's Screen points (every corner in front of the eye) is
	// covered everywhere, so that the polygon is hidden.
	bool RectangleCovered(const ScreenRect& bounds) const;

	// Appends the runs of clear columns of [x0, x1) in the row to the recorded pieces, left to right.
	void RecordClearRuns(int row, int x0, int x1);

	// The rows' covered columns as bits (column x of a row is bit x % 64 of its word x / 64), so that a run
	// already covered, the lot of most polygons behind nearer ones, is answered from a few words.
	static constexpr int RowWords = Width / 64;
	Array<uint64_t> Coverage;
	// Whether a view was started; the spans GetRow last read out.
	bool Started = false;
	mutable Array<Span> RowSpans;
	// Per row, bit w set when word w of its coverage is full: a wide run is tested a word per bit. Per band
	// of BandRows rows, the words full in all of them: a rectangle behind a nearer wall is answered a band
	// at a time.
	Array<uint32_t> FullWords;
	static constexpr int BandRows = 8;
	static_assert(Height % BandRows == 0);
	Array<uint32_t> BandFull;
	// The clip vertices of the polygon being drawn, its screen points, and the ends of its rows.
	Array<ClipVertex> Vertices;
	Array<ScreenPoint> Screen;
	Array<int> RowLeft;
	Array<int> RowRight;
	FrustumPlanes Planes;
	mat4 WorldToClip = mat4::identity();
	vec4 ClipPlane = vec4(0.0f, 0.0f, 0.0f, 1.0f);
	Array<SpanPiece> Pieces;
	bool Recording = false;
	// Barycentric weights of the triangle being clipped; the clipper swaps between the two.
	vec3 ClipBuffers[2][16];
};
