#include "VeltrinWidgets/Core/TrueTypeGlyphPath.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The curves are flattened with their points and pieces worked side by side in vector registers.
// The functions that flatten them get a second build for AVX2, chosen when the processor has it: its
// three-operand forms spare the register copies SSE2 needs. Neither set fuses a multiply with an
// add, so both give the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
#define CURVE_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define CURVE_CLONES
#endif

GlyphPath::GlyphPath()
{
	StartContour();
}

void GlyphPath::StartContour()
{
	if (spareContours.empty())
	{
		contours.emplace_back();
	}
	else
	{
		contours.push_back(std::move(spareContours.back()));
		spareContours.pop_back();
	}
	contours.back().points.push_back({ 0.0, 0.0 });
}

void GlyphPath::Clear()
{
	for (GlyphPathContour& contour : contours)
	{
		contour.points.clear();
		contour.segments.clear();
		contour.closed = false;
		spareContours.push_back(std::move(contour));
	}
	contours.clear();
	fillRule = 1;
	StartContour();
}

void GlyphPath::MoveTo(GlyphPathPoint point)
{
	if (!contours.back().segments.empty())
		StartContour();
	GlyphPathContour& contour = contours.back();
	contour.points.resize(1);
	contour.points[0] = point;
}

void GlyphPath::Close()
{
	if (contours.back().segments.empty())
		return;
	contours.back().closed = true;
	StartContour();
}

/////////////////////////////////////////////////////////////////////////////

void PathFillRasterizer::Begin(int32_t width, int32_t height)
{
	Width = width;
	Height = height;
	SubSampleWidth = (width + TileSize - 1) / TileSize * BandSubScanlines;
	SubScanlineCount = (height + TileSize - 1) / TileSize * BandSubScanlines;
	CrossingCapacity = 8;
	size_t needed = (size_t)SubScanlineCount * CrossingCapacity;
	// Storage left by a far larger image is given back rather than kept for the thread's lifetime.
	const size_t keptEntries = 1 << 16;
	if (CrossingStore.size() > keptEntries && CrossingStore.size() > 4 * needed)
	{
		CrossingStore = std::vector<Crossing>();
		CrossingCounts = std::vector<uint32_t>();
	}
	if (BandSamples.capacity() > keptEntries && BandSamples.capacity() > 4 * (size_t)TileSize * (SubSampleWidth / SubSamples))
		BandSamples = std::vector<int32_t>();
	CrossingCounts.assign(SubScanlineCount, 0);
	if (CrossingStore.size() < needed)
		CrossingStore.resize(needed);
	LineLimit = SubScanlineCount;
	// Crossings far outside the image are pulled to just outside it: that keeps their order and
	// the spans they bound inside the image, and every later conversion to an integer defined.
	LowestCrossing = -2.0 * SubSamples;
	HighestCrossing = SubSampleWidth + 2.0 * SubSamples;
}

// Made inline into the path walk and the curve flattening: the edges of a small glyph cross only a
// few sub-scanlines each, so the cost of a call would weigh as much as the crossings.
[[gnu::always_inline]] inline void PathFillRasterizer::LineTo(double toX, double toY)
{
	double fromX = CurrentPoint.x, fromY = CurrentPoint.y;
	CurrentPoint.x = toX;
	CurrentPoint.y = toY;
	if (!std::isfinite(fromX) || !std::isfinite(fromY) || !std::isfinite(toX) || !std::isfinite(toY))
		return;
	AddEdge(fromX, fromY, toX, toY);
}

// Adds the crossings of the edge between two finite points.
[[gnu::always_inline]] inline void PathFillRasterizer::AddEdge(double fromX, double fromY, double toX, double toY)
{
	double y0 = fromY * SubSamples, y1 = toY * SubSamples;
	double dy = y1 - y0;
	// Horizontal edges cross no sample line. Two infinite ends (from huge coordinates) give a NaN,
	// and such an edge crosses no list either.
	if (!(std::abs(dy) > DBL_EPSILON))
		return;

	// A sample line s = i + 0.5 is crossed when min(y0, y1) < s <= max(y0, y1): from
	// floor(min + 0.5) to floor(max - 0.5), clamped to the lists. Clamping before converting keeps
	// far-away edges defined; below 0 the floor is taken by hand, as the conversion truncates.
	double limit = LineLimit;
	int32_t first = (int32_t)std::clamp(std::min(y0, y1) + 0.5, 0.0, limit);
	double last = std::max(y0, y1) - 0.5;
	if (last < 0.0)
		return;
	int32_t end = std::min((int32_t)std::min(last, limit) + 1, SubScanlineCount);
	if (first >= end)
		return;
	double x0 = fromX * SubSamples, x1 = toX * SubSamples;
	AddCrossings(first, end, y0, x0, x1 - x0, 1.0 / dy, y0 > y1 ? 1 : -1);
}

// Adds the crossings of an edge with sub-scanlines first to end - 1 (first < end), from its start
// (x0, y0) in sub-samples, its change in x, 1 / its change in y, and its winding.
[[gnu::always_inline]] inline void PathFillRasterizer::AddCrossings(int32_t first, int32_t end, double y0, double x0, double dx, double inverseDy, int32_t winding)
{
	double minX = LowestCrossing, maxX = HighestCrossing;
	size_t capacity = CrossingCapacity;
	uint32_t* count = CrossingCounts.data() + first;
	Crossing* list = CrossingList(first);
	// Sorted insertion: a new crossing lands before older crossings of equal x.
	auto insert = [&](double x) {
		uint32_t k = *count;
		if (k == capacity) [[unlikely]]
		{
			size_t line = count - CrossingCounts.data();
			GrowCrossingLists();
			capacity = CrossingCapacity;
			list = CrossingList((int32_t)line);
		}
		*count++ = k + 1;
		Crossing* slot = list + k;
		while (slot > list && slot[-1].x >= x)
		{
			slot[0] = slot[-1];
			slot--;
		}
		slot->x = x;
		slot->winding = winding;
		list += capacity;
	};
	// The sample line of sub-scanline i is i + 0.5, exact in single precision too, as no list index
	// reaches 2^23; stepping it by 1 stays exact. Two lines at a time side by side: each lane does
	// the arithmetic of one line.
	double sampleY = (double)first + 0.5;
	int32_t lines = end - first;
#if defined(__SSE2__)
	// Most curve pieces cross only a few lines: setting the lanes up would cost them more than it saves.
	if (lines >= 10)
	{
		__m128d vy0 = _mm_set1_pd(y0), vdx = _mm_set1_pd(dx), vinverse = _mm_set1_pd(inverseDy), vx0 = _mm_set1_pd(x0);
		__m128d vmin = _mm_set1_pd(minX), vmax = _mm_set1_pd(maxX);
		__m128d vy = _mm_set_pd(sampleY + 1.0, sampleY), two = _mm_set1_pd(2.0);
		for (; lines >= 2; lines -= 2, vy = _mm_add_pd(vy, two))
		{
			__m128d x = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_sub_pd(vy, vy0), vdx), vinverse), vx0);
			// Both as in the scalar tail: a NaN lands on minX.
			x = _mm_min_pd(_mm_max_pd(x, vmin), vmax);
			insert(_mm_cvtsd_f64(x));
			insert(_mm_cvtsd_f64(_mm_unpackhi_pd(x, x)));
		}
		sampleY = _mm_cvtsd_f64(vy);
	}
#endif
	for (; lines > 0; lines--, sampleY += 1.0)
	{
		double x = (sampleY - y0) * dx * inverseDy + x0;
		// A NaN fails both tests and lands on minX.
		x = x > minX ? x : minX;
		x = x < maxX ? x : maxX;
		insert(x);
	}
}

// The same as AddEdge on each edge in turn, with the tests of the four edges made side by side first,
// two edges to a register: each lane does the arithmetic of AddEdge for one edge, and the tests read
// nothing the crossings change.
[[gnu::always_inline]] inline void PathFillRasterizer::AddFourEdges(const GlyphPathPoint* points)
{
#if defined(__SSE2__)
	__m128d scale = _mm_set1_pd(SubSamples);
	__m128d s0 = _mm_mul_pd(_mm_loadu_pd(&points[0].x), scale), s1 = _mm_mul_pd(_mm_loadu_pd(&points[1].x), scale);
	__m128d s2 = _mm_mul_pd(_mm_loadu_pd(&points[2].x), scale), s3 = _mm_mul_pd(_mm_loadu_pd(&points[3].x), scale);
	__m128d s4 = _mm_mul_pd(_mm_loadu_pd(&points[4].x), scale);
	// Lanes: edges 0 and 1 in the first of each pair, edges 2 and 3 in the second.
	__m128d fromY[2] = { _mm_unpackhi_pd(s0, s1), _mm_unpackhi_pd(s2, s3) };
	__m128d toY[2] = { _mm_unpackhi_pd(s1, s2), _mm_unpackhi_pd(s3, s4) };
	__m128d fromX[2] = { _mm_unpacklo_pd(s0, s1), _mm_unpacklo_pd(s2, s3) };
	__m128d toX[2] = { _mm_unpacklo_pd(s1, s2), _mm_unpacklo_pd(s3, s4) };
	__m128d absolute = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX)), epsilon = _mm_set1_pd(DBL_EPSILON);
	__m128d half = _mm_set1_pd(0.5), zero = _mm_setzero_pd(), limit = _mm_set1_pd(LineLimit), one = _mm_set1_pd(1.0);
	alignas(16) double y0[4], y1[4], x0[4], dx[4], inverse[4];
	alignas(16) int32_t first[4], last[4];
	int crossing = 0; // a bit per edge that is not horizontal and reaches a sample line at or below 0
	for (int h = 0; h < 2; h++)
	{
		__m128d dy = _mm_sub_pd(toY[h], fromY[h]);
		__m128d sloped = _mm_cmpgt_pd(_mm_and_pd(dy, absolute), epsilon);
		// The points are finite, so min and max agree with AddEdge's.
		__m128d low = _mm_min_pd(fromY[h], toY[h]), high = _mm_sub_pd(_mm_max_pd(fromY[h], toY[h]), half);
		crossing |= _mm_movemask_pd(_mm_and_pd(sloped, _mm_cmpge_pd(high, zero))) << (2 * h);
		__m128i firstLine = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_add_pd(low, half), zero), limit));
		__m128i lastLine = _mm_cvttpd_epi32(_mm_min_pd(high, limit));
		_mm_storel_epi64((__m128i*)(first + 2 * h), firstLine);
		_mm_storel_epi64((__m128i*)(last + 2 * h), lastLine);
		_mm_store_pd(y0 + 2 * h, fromY[h]);
		_mm_store_pd(y1 + 2 * h, toY[h]);
		_mm_store_pd(x0 + 2 * h, fromX[h]);
		_mm_store_pd(dx + 2 * h, _mm_sub_pd(toX[h], fromX[h]));
		_mm_store_pd(inverse + 2 * h, _mm_div_pd(one, dy));
	}
	// Unrolled, as the four calls of AddEdge were: each copy keeps its values in registers.
#pragma GCC unroll 4
	for (int k = 0; k < 4; k++)
	{
		if (!(crossing & (1 << k)))
			continue;
		int32_t end = std::min(last[k] + 1, SubScanlineCount);
		if (first[k] < end)
			AddCrossings(first[k], end, y0[k], x0[k], dx[k], inverse[k], y0[k] > y1[k] ? 1 : -1);
	}
#else
	for (int k = 0; k < 4; k++)
		AddEdge(points[k].x, points[k].y, points[k + 1].x, points[k + 1].y);
#endif
}

PathFillRasterizer& PathFillRasterizer::Start(uint8_t* buffer, int32_t width, int32_t height, bool keepContents)
{
	if (width > MaxImageSide || height > MaxImageSide)
		throw std::runtime_error("Glyph rasterizer image too large");
	// One rasteriser per thread, reused: a glyph costs no allocation once the storage fits.
	static thread_local PathFillRasterizer rasterizer;
	// An empty image has no lines for crossings, and nothing is drawn.
	bool empty = width <= 0 || height <= 0;
	if (!keepContents && !empty)
		memset(buffer, 0, (size_t)width * (size_t)height);
	rasterizer.Begin(empty ? 0 : width, empty ? 0 : height);
	rasterizer.Output = buffer;
	return rasterizer;
}

void PathFillRasterizer::AddLine(GlyphPathPoint point)
{
	LineTo(point.x, point.y);
}

void PathFillRasterizer::Finish(int32_t fillRule)
{
	FillBands(fillRule, Output);
}

// Doubles every list's room in place: lists move to their new places from the last one down, so
// none is overwritten before it has moved.
void PathFillRasterizer::GrowCrossingLists()
{
	size_t capacity = CrossingCapacity * 2;
	if (CrossingStore.size() < (size_t)SubScanlineCount * capacity)
		CrossingStore.resize((size_t)SubScanlineCount * capacity);
	Crossing* store = CrossingStore.data();
	for (size_t line = (size_t)SubScanlineCount; line-- > 1;)
		memmove(store + line * capacity, store + line * CrossingCapacity, CrossingCounts[line] * sizeof(Crossing));
	CrossingCapacity = capacity;
}

CURVE_CLONES void PathFillRasterizer::QuadraticTo(GlyphPathPoint control, GlyphPathPoint point)
{
	GlyphPathPoint p0 = CurrentPoint;
	GlyphPathPoint c1 = { p0.x + (2.0 / 3.0) * (control.x - p0.x), p0.y + (2.0 / 3.0) * (control.y - p0.y) };
	GlyphPathPoint c2 = { control.x + (1.0 / 3.0) * (point.x - control.x), control.y + (1.0 / 3.0) * (point.y - control.y) };
	CubicTo(c1, c2, point);
}

// Out of line: a use of the curve function ahead of its versions (in the class) would be refused.
void PathFillRasterizer::AddQuadratic(GlyphPathPoint control, GlyphPathPoint point)
{
	QuadraticTo(control, point);
}

[[gnu::always_inline]] inline void PathFillRasterizer::CubicTo(GlyphPathPoint control1, GlyphPathPoint control2, GlyphPathPoint point)
{
	GlyphPathPoint p0 = CurrentPoint;
	// The curve's point at t by de Casteljau's three passes (s = 1 - t), x and y side by side: each
	// lane does the same arithmetic as two separate doubles would.
#if defined(__SSE2__)
	__m128d q0 = _mm_set_pd(p0.y, p0.x), q1 = _mm_set_pd(control1.y, control1.x);
	__m128d q2 = _mm_set_pd(control2.y, control2.x), q3 = _mm_set_pd(point.y, point.x);
	auto evaluate = [&](double t, double s) -> GlyphPathPoint {
		__m128d ws = _mm_set1_pd(s), wt = _mm_set1_pd(t);
		auto mix = [ws, wt](__m128d a, __m128d b) { return _mm_add_pd(_mm_mul_pd(a, ws), _mm_mul_pd(b, wt)); };
		__m128d a = mix(q0, q1), b = mix(q1, q2), c = mix(q2, q3);
		__m128d f = mix(mix(a, b), mix(b, c));
		return { _mm_cvtsd_f64(f), _mm_cvtsd_f64(_mm_unpackhi_pd(f, f)) };
	};
	__m128d absolute = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
	__m128d sideSums = _mm_add_pd(_mm_add_pd(_mm_and_pd(_mm_sub_pd(q1, q0), absolute), _mm_and_pd(_mm_sub_pd(q2, q1), absolute)),
		_mm_and_pd(_mm_sub_pd(q3, q2), absolute));
	double sides = _mm_cvtsd_f64(sideSums) + _mm_cvtsd_f64(_mm_unpackhi_pd(sideSums, sideSums));
#else
	auto evaluate = [&](double t, double s) -> GlyphPathPoint {
		auto mix = [s, t](GlyphPathPoint a, GlyphPathPoint b) { return GlyphPathPoint{ a.x * s + b.x * t, a.y * s + b.y * t }; };
		GlyphPathPoint a = mix(p0, control1), b = mix(control1, control2), c = mix(control2, point);
		return mix(mix(a, b), mix(b, c));
	};
	auto side = [](GlyphPathPoint a, GlyphPathPoint b) { return std::abs(b.x - a.x) + std::abs(b.y - a.y); };
	double sides = side(p0, control1) + side(control1, control2) + side(control2, point);
#endif
	// Flattened into straight pieces: at least 4, more for longer curves. A curve whose control
	// polygon is at most 22 pixels long takes the 4 without the square roots: its length L is at
	// most the sum of the sides' |dx| + |dy|, and (22 / 5)^2 * 0.3 + 10 stays below 16. That sum is
	// not a number when a coordinate is not finite, which leaves such curves to the full test.
	// Every point of the curve mixes the four with weights in [0, 1], so it stays finite when their
	// coordinates are well inside the range of a double; only curves beyond that test each piece.
	// The points of such a short curve are that near its start.
	const double safe = 1e300;
	bool shortCurve = sides <= 22.0;
	if (shortCurve && std::abs(p0.x) < safe / 2 && std::abs(p0.y) < safe / 2)
	{
		// Four pieces, at t = 1/4, 1/2, 3/4 (exact, as are 1 - t) and the end point.
		GlyphPathPoint pieces[5] = { p0, evaluate(0.25, 0.75), evaluate(0.5, 0.5), evaluate(0.75, 0.25), point };
		AddFourEdges(pieces);
		CurrentPoint = point;
		return;
	}
	int n = 4;
	if (!shortCurve)
	{
		auto distance = [](GlyphPathPoint a, GlyphPathPoint b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); };
		double length = distance(p0, control1) + distance(control1, control2) + distance(control2, point);
		if (!std::isfinite(length))
		{
			CurrentPoint = point;
			return;
		}
		// The cap only bounds the work for absurd coordinates; curves inside any image stay well below it.
		const double maxPieces = 65536.0;
		double pieces = std::ceil(std::sqrt((length / 5.0) * (length / 5.0) * (double)0.3f + 10.0));
		n = (int)std::min(pieces, maxPieces);
	}
	bool finite = std::max({ std::abs(p0.x), std::abs(p0.y), std::abs(control1.x), std::abs(control1.y), std::abs(control2.x),
		std::abs(control2.y), std::abs(point.x), std::abs(point.y) }) < safe;
	// The points of a run of pieces are made first and walked after: the divisions of the run then
	// overlap instead of each waiting for the edge before it.
	const int run = 16;
	GlyphPathPoint made[run]; // left unset until made
	for (int k0 = 1; k0 <= n; k0 += run)
	{
		int count = std::min(run, n - k0 + 1);
		for (int i = 0; i < count; i++)
		{
			int k = k0 + i;
			double t = (double)k / n;
			made[i] = k == n ? point : evaluate(t, 1.0 - t);
		}
		GlyphPathPoint from = CurrentPoint;
		if (finite)
		{
			for (int i = 0; i < count; i++)
			{
				AddEdge(from.x, from.y, made[i].x, made[i].y);
				from = made[i];
			}
			CurrentPoint = from;
		}
		else
		{
			for (int i = 0; i < count; i++)
				LineTo(made[i].x, made[i].y);
		}
	}
}

// Defined after the curve functions it calls: a function's versions must exist before its first use.
CURVE_CLONES void PathFillRasterizer::Rasterize(const GlyphPath& path, uint8_t* buffer, int32_t width, int32_t height, bool keepContents)
{
	if (width <= 0 || height <= 0)
		return;
	PathFillRasterizer& rasterizer = Start(buffer, width, height, keepContents);
	for (const GlyphPathContour& contour : path.contours)
	{
		const std::vector<GlyphPathPoint>& points = contour.points;
		if (points.empty())
			continue;
		rasterizer.StartPoint = rasterizer.CurrentPoint = points[0];
		size_t n = 1;
		for (int32_t kind : contour.segments)
		{
			size_t taken = kind == GlyphPathLine ? 1 : kind == GlyphPathQuadratic ? 2 : kind == GlyphPathCubic ? 3 : 0;
			if (n + taken > points.size())
				break;
			if (kind == GlyphPathLine)
				rasterizer.LineTo(points[n].x, points[n].y);
			else if (kind == GlyphPathQuadratic)
				rasterizer.QuadraticTo(points[n], points[n + 1]);
			else if (kind == GlyphPathCubic)
				rasterizer.CubicTo(points[n], points[n + 1], points[n + 2]);
			n += taken;
		}
		if (contour.closed)
			rasterizer.LineTo(rasterizer.StartPoint.x, rasterizer.StartPoint.y);
	}
	rasterizer.FillBands(path.fillRule, buffer);
}

// Inline in the fill loops, which call it once per span.
[[gnu::always_inline]] inline void PathFillRasterizer::NextSpan(SpanIterator& it) const
{
	const Crossing* c = it.crossings;
	uint32_t m = it.crossingCount;
	if (it.nextIndex + 1 >= m)
	{
		it.valid = false;
		return;
	}

	uint32_t index = it.nextIndex;
	it.start = (int32_t)(c[index].x + 0.5);
	if (FillRule == 0)
	{
		it.end = (int32_t)(c[index + 1].x - 0.5) + 1;
		it.nextIndex = index + 2;
		it.valid = true;
		return;
	}

	it.winding += c[index].winding;
	for (uint32_t j = index + 1;; j++)
	{
		it.end = (int32_t)(c[j].x - 0.5) + 1;
		it.winding += c[j].winding;
		it.nextIndex = j + 1;
		if (it.winding == 0)
		{
			it.valid = true;
			return;
		}
		if (it.nextIndex == m)
		{
			it.valid = false;
			return;
		}
	}
}

void PathFillRasterizer::FillBands(int32_t fillRule, uint8_t* buffer)
{
	if (SubScanlineCount == 0)
		return;
	FillRule = fillRule;
	// The lines that got crossings lie from the first to the last that holds any (none: first touched
	// at the line count and end touched at 0); only they need to lie between the two, as nothing else
	// reads them.
	const uint32_t* counts = CrossingCounts.data();
	FirstTouched = 0;
	EndTouched = SubScanlineCount;
	while (FirstTouched < EndTouched && counts[FirstTouched] == 0)
		FirstTouched++;
	// Two lines at a time from the end: the line count is a multiple of 128.
	while (EndTouched > FirstTouched && (counts[EndTouched - 1] | counts[EndTouched - 2]) == 0)
		EndTouched -= 2;
	if (EndTouched > FirstTouched && counts[EndTouched - 1] == 0)
		EndTouched--;
	if (FirstTouched == EndTouched)
	{
		FirstTouched = SubScanlineCount;
		EndTouched = 0;
	}
	int32_t bandBegin = FirstTouched / BandSubScanlines * BandSubScanlines;
	int32_t bandEnd = (EndTouched + BandSubScanlines - 1) / BandSubScanlines * BandSubScanlines;
	for (int32_t b = bandBegin; b < bandEnd; b += BandSubScanlines)
	{
		int32_t py = b / SubSamples;
		int32_t rows = std::min(py + TileSize, Height) - py;
		if (rows <= 0)
			continue;
		// A sub-scanline without a span rules out a full tile anywhere in the band, so the tiles add
		// up to the spans' samples between the first tile's start and the last tile's end. A band
		// without spans adds nothing either way. Bands that reach past the touched lines have such
		// sub-scanlines.
		if (FirstTouched > b || EndTouched < b + BandSubScanlines)
		{
			FillBandRows(b, py, rows, buffer);
			continue;
		}
		int32_t xmin = INT32_MAX, xmax = 0;
		int nonEmpty = 0;
		// Lines outside the touched range hold no crossing.
		int32_t kEnd = std::min(EndTouched - b, BandSubScanlines);
		for (int32_t k = std::max(FirstTouched - b, 0); k < kEnd; k++)
		{
			uint32_t count = CrossingCounts[b + k];
			if (count == 0)
				continue;
			const Crossing* crossings = CrossingList(b + k);
			xmin = std::min(xmin, (int32_t)crossings[0].x);
			xmax = std::max(xmax, (int32_t)crossings[count - 1].x);
			nonEmpty++;
		}
		xmin = std::max(xmin, 0);
		xmax = std::min(xmax, SubSampleWidth);
		int32_t tilesBegin = xmin / SubSamples * SubSamples;
		if (nonEmpty == 0 || tilesBegin >= xmax)
			continue;
		if (nonEmpty < BandSubScanlines)
		{
			FillBandRows(b, py, rows, buffer);
			continue;
		}
		LiveCount = 0;
		for (int k = 0; k < BandSubScanlines; k++)
		{
			SpanIterator& it = Spans[k];
			it = SpanIterator();
			it.crossings = CrossingList(b + k);
			it.crossingCount = CrossingCounts[b + k];
			NextSpan(it);
			if (it.valid)
				Live[LiveCount++] = (uint8_t)k;
		}
		if (LiveCount == 0)
			continue;
		if (LiveCount < BandSubScanlines)
		{
			FillBandRows(b, py, rows, buffer);
			continue;
		}
		for (int32_t x = tilesBegin; x < xmax && LiveCount > 0; x += BandSubScanlines)
		{
			TileResult result = FillTile(x);
			int32_t px = x / SubSamples;
			int32_t columns = std::min(px + TileSize, Width) - px;
			if (result == TileEmpty || columns <= 0 || rows <= 0)
				continue;
			for (int32_t j = 0; j < rows; j++)
			{
				uint8_t* line = buffer + (size_t)(py + j) * Width + px;
				if (result == TileFull)
				{
					memset(line, 255, columns);
					continue;
				}
				// Each sample inside adds 4, so a pixel with all 64 reaches 255.
				const uint16_t* samples = TileSamples + j * TileSize;
				for (int32_t i = 0; i < columns; i++)
					line[i] = (uint8_t)std::min(255, line[i] + std::min(255, 4 * samples[i]));
			}
		}
	}
}

// Counts the samples of sub-sample columns s to e - 1 (s < e) into the pixels of row, whose first pixel
// starts at column x0; whole pixels at once, the first and last may be partly inside. Returns one past
// the last pixel touched.
int32_t PathFillRasterizer::AddSpanSamples(uint16_t* row, int32_t x0, int32_t s, int32_t e)
{
	int32_t first = (int32_t)((uint32_t)(s - x0) / SubSamples), last = (int32_t)((uint32_t)(e - 1 - x0) / SubSamples);
	if (first == last)
	{
		row[first] += (uint16_t)(e - s);
		return last + 1;
	}
	row[first] += (uint16_t)(x0 + (first + 1) * SubSamples - s);
	for (int32_t pixel = first + 1; pixel < last; pixel++)
		row[pixel] += SubSamples;
	row[last] += (uint16_t)(e - (x0 + last * SubSamples));
	return last + 1;
}

// Adds the samples of the spans of the band's sub-scanlines (from sub-scanline band on) to the band's
// pixel rows from py on, as the tiles would, each span counted once, for a band without full tiles.
// A span adds its samples as differences between neighbouring pixels of its pixel row: from column
// s on, pixel s / 8 gains 8 - s % 8 samples and every later pixel 8, which is +(8 - s % 8) at s / 8
// and +(s % 8) at s / 8 + 1; its end takes the same away from column e on. A running sum along the
// row then gives each pixel its count, whatever the span's length. Past the last span the sum is 0,
// so every pixel of the tiles is summed without tracking where the spans end.
// The spans need no clipping to the tiles: the row has room for every column a span can reach from
// two pixels before 0 (crossings are kept above -16), they are cut only at the image's right edge,
// and a span's part outside the tiles changes no pixel inside them. No span starts left of the first
// tile but at 0.
void PathFillRasterizer::FillBandRows(int32_t band, int32_t py, int32_t rows, uint8_t* buffer)
{
	const int32_t margin = 2; // pixels before 0
	const int32_t offset = margin * SubSamples; // from a column to its place in the row
	// The end of a span at the right edge reaches the pixel after the next; the running sum of the
	// last row reads up to 8 past its last pixel.
	int32_t limit = Width * SubSamples;
	int32_t stride = margin + Width + 2;
	// Every difference starts at the bias, so that the two of a pixel and the next change in one
	// 64-bit addition: no partial sum comes near 2^31, so the lower never carries into the upper.
	BandSamples.assign((size_t)rows * stride + 8, (int32_t)SampleBias);
	int32_t* samples = BandSamples.data();
	// From column p on: +(8 - p % 8) at pixel p / 8 and +(p % 8) at the next, the pair as one number.
	static const uint64_t steps[SubSamples] = { 8, 7 + (1ull << 32), 6 + (2ull << 32), 5 + (3ull << 32), 4 + (4ull << 32), 3 + (5ull << 32),
		2 + (6ull << 32), 1 + (7ull << 32) };
	auto change = [](int32_t* row, uint32_t p, bool end) {
		uint64_t step = steps[p % SubSamples];
		uint64_t pair;
		memcpy(&pair, row + p / SubSamples, sizeof(pair));
		pair = end ? pair - step : pair + step;
		memcpy(row + p / SubSamples, &pair, sizeof(pair));
	};
	// A span whose end is not past its start adds nothing either way.
	auto addSpan = [change, limit](int32_t* row, int32_t start, int32_t end) {
		change(row, (uint32_t)(std::min(start, limit) + offset), false);
		change(row, (uint32_t)(std::min(end, limit) + offset), true);
	};
	// Each sub-scanline's spans are those the span iterator would give, made here in one walk over
	// its crossings with the same arithmetic. Sub-scanlines below the image add to no pixel row, and
	// those no edge reached hold no crossing.
	// The tiles span the band's crossings from the smallest x to the largest, each truncated; sub-
	// scanlines below the image count there too.
	uint32_t kBegin = (uint32_t)std::max(FirstTouched - band, 0);
	uint32_t kEnd = (uint32_t)std::max(std::min({ EndTouched - band, BandSubScanlines, rows * SubSamples }), 0);
	uint32_t kBoxEnd = (uint32_t)std::max(std::min(EndTouched - band, BandSubScanlines), 0);
	// Truncation keeps the order, so the smallest and largest x are taken first and truncated once.
	double smallest = HUGE_VAL, largest = 0.0;
	uint32_t crossings = 0;
	const uint32_t* counts = CrossingCounts.data() + band;
	size_t capacity = CrossingCapacity;
	const Crossing* lists = CrossingList(band);
	auto walk = [&](auto evenOdd) {
		// The sub-scanlines of a pixel row at a time.
		for (uint32_t k = kBegin, rowEnd; k < kEnd; k = rowEnd)
		{
			int32_t* row = samples + (k / SubSamples) * stride;
			rowEnd = std::min(kEnd, (k | (SubSamples - 1)) + 1);
			for (; k < rowEnd; k++)
			{
				uint32_t m = counts[k];
				if (m == 0)
					continue;
				const Crossing* c = lists + k * capacity;
				smallest = std::min(smallest, c[0].x);
				largest = std::max(largest, c[m - 1].x);
				if (m < 2)
					continue;
				crossings += m;
				// Most sub-scanlines of a glyph cross its outline twice: one span, under non-zero winding
				// when the two go opposite ways.
				if (m == 2)
				{
					if (evenOdd || c[0].winding + c[1].winding == 0)
						addSpan(row, (int32_t)(c[0].x + 0.5), (int32_t)(c[1].x - 0.5) + 1);
					continue;
				}
				// Four crossings most often bound two spans, the first two and the last two, as the
				// walk below would find them.
				if (m == 4 && (evenOdd || (c[0].winding + c[1].winding == 0 && c[2].winding + c[3].winding == 0)))
				{
					addSpan(row, (int32_t)(c[0].x + 0.5), (int32_t)(c[1].x - 0.5) + 1);
					addSpan(row, (int32_t)(c[2].x + 0.5), (int32_t)(c[3].x - 0.5) + 1);
					continue;
				}
				if constexpr (evenOdd)
				{
					for (uint32_t index = 0; index + 1 < m; index += 2)
						addSpan(row, (int32_t)(c[index].x + 0.5), (int32_t)(c[index + 1].x - 0.5) + 1);
				}
				else
				{
					// A span starts where the winding leaves 0 and ends where it comes back; a span left
					// open at the last crossing is dropped.
					int32_t winding = 0;
					int32_t start = 0;
					for (uint32_t index = 0; index < m; index++)
					{
						if (winding == 0)
							start = (int32_t)(c[index].x + 0.5);
						winding += c[index].winding;
						if (winding == 0)
							addSpan(row, start, (int32_t)(c[index].x - 0.5) + 1);
					}
				}
			}
		}
	};
	if (FillRule == 0)
		walk(std::true_type());
	else
		walk(std::false_type());

	for (uint32_t k = kEnd; k < kBoxEnd; k++)
	{
		if (uint32_t m = counts[k])
		{
			const Crossing* c = lists + k * capacity;
			smallest = std::min(smallest, c[0].x);
			largest = std::max(largest, c[m - 1].x);
		}
	}
	// Crossings lie between -16 and SubSampleWidth + 16; with none the band draws nothing.
	if (smallest == HUGE_VAL)
		return;
	int32_t xmin = std::max((int32_t)smallest, 0);
	int32_t xmax = std::min((int32_t)largest, SubSampleWidth);
	int32_t tilesBegin = xmin / SubSamples * SubSamples;
	if (tilesBegin >= xmax)
		return;
	int32_t tilesEnd = tilesBegin + (xmax - tilesBegin + BandSubScanlines - 1) / BandSubScanlines * BandSubScanlines;
	int32_t px = tilesBegin / SubSamples;
	int32_t columns = std::min(tilesEnd / SubSamples, Width) - px;
	// Each span moves a difference or a count by at most 8 and takes two crossings, so below this
	// many crossings in the band every one fits in 16 bits.
	const uint32_t maxCrossingsFor16Bits = 8000;
	const uint8_t* bufferEnd = buffer + (size_t)Width * Height;
	for (int32_t j = 0; j < rows; j++)
	{
		// The samples of the pixels before 0 belong to pixel 0; no span reaches the pixels between it
		// and the first tile.
		uint32_t* row = (uint32_t*)samples + (size_t)j * stride;
		row[margin] += row[0] - SampleBias + row[1] - SampleBias;
		AddRowCoverage(buffer + (size_t)(py + j) * Width + px, (const int32_t*)row + margin + px, columns, crossings < maxCrossingsFor16Bits, bufferEnd);
	}
}

// Runs the sum along one pixel row of sample differences (each held plus the bias) and adds 4 per sample into the row's first
// columns bytes, saturating at 255. When the sums fit in 16 bits, eight pixels at a time: the running
// sums of eight 16-bit lanes take three shifted adds, and the saturating packs and adds of SSE2 do the
// clamping.
[[gnu::always_inline]] inline void PathFillRasterizer::AddRowCoverage(uint8_t* line, const int32_t* differences, int32_t columns, bool fits16Bits, const uint8_t* bufferEnd)
{
	int32_t i = 0;
	int32_t samples = 0;
#if defined(__SSE2__)
	__m128i carry = _mm_setzero_si128(), bias = _mm_set1_epi32((int32_t)SampleBias);
	// The last pixels too, when eight bytes fit before the end of the buffer: the bytes past the row's
	// pixels get nothing added, which writes them back as they were.
	static const uint8_t lanes[16] = { 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0 };
	auto addEight = [&](int32_t i, bool partial) {
		__m128i low = _mm_sub_epi32(_mm_loadu_si128((const __m128i*)(differences + i)), bias);
		__m128i high = _mm_sub_epi32(_mm_loadu_si128((const __m128i*)(differences + i + 4)), bias);
		__m128i sums = _mm_packs_epi32(low, high);
		sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 2));
		sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 4));
		sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 8));
		sums = _mm_add_epi16(sums, carry);
		carry = _mm_shufflehi_epi16(_mm_unpackhi_epi64(sums, sums), 0xFF);
		carry = _mm_unpackhi_epi64(carry, carry);
		__m128i coverage = _mm_adds_epi16(sums, sums);
		coverage = _mm_adds_epi16(coverage, coverage);
		__m128i bytes = _mm_packus_epi16(coverage, coverage);
		if (partial)
			bytes = _mm_and_si128(bytes, _mm_loadl_epi64((const __m128i*)(lanes + 8 - (columns - i))));
		__m128i old = _mm_loadl_epi64((const __m128i*)(line + i));
		_mm_storel_epi64((__m128i*)(line + i), _mm_adds_epu8(old, bytes));
	};
	if (fits16Bits)
	{
		for (; i + 8 <= columns; i += 8)
			addEight(i, false);
		if (i < columns && bufferEnd - (line + i) >= 8)
		{
			addEight(i, true);
			return;
		}
	}
	samples = (int16_t)_mm_cvtsi128_si32(carry);
#endif
	for (; i < columns; i++)
	{
		samples += (int32_t)((uint32_t)differences[i] - SampleBias);
		line[i] = (uint8_t)std::min(255, line[i] + std::min(255, 4 * samples));
	}
}

// The tile covers sub-sample columns x0 to x0 + 127 of the band. Iterators keep their state from
// tile to tile, so every span is consumed from left to right once; only the live ones are visited.
PathFillRasterizer::TileResult PathFillRasterizer::FillTile(int32_t x0)
{
	const int32_t tileWidth = BandSubScanlines; // sub-sample columns of one tile
	if (LiveCount == BandSubScanlines)
	{
		bool full = true;
		for (const SpanIterator& it : Spans)
		{
			if (it.start > x0 || it.end <= x0 + tileWidth - 2)
			{
				full = false;
				break;
			}
		}
		if (full)
			return TileFull;
	}

	memset(TileSamples, 0, sizeof(TileSamples));
	bool touched = false;
	int live = 0;
	for (int n = 0; n < LiveCount; n++)
	{
		int k = Live[n];
		SpanIterator& it = Spans[k];
		uint16_t* row = TileSamples + (k / SubSamples) * TileSize;
		while (it.valid)
		{
			if (it.start > x0 + tileWidth - 1)
				break;
			int32_t s = std::max(it.start, x0);
			int32_t e = std::min(it.end, x0 + tileWidth);
			if (s >= e)
			{
				NextSpan(it);
				continue;
			}
			AddSpanSamples(row, x0, s, e);
			touched = true;
			it.start = e;
		}
		if (it.valid)
			Live[live++] = (uint8_t)k;
	}
	LiveCount = live;
	return touched ? TilePartial : TileEmpty;
}
