/*
 * Checks how GlyphPath collects contours and how PathFillRasterizer turns them into one coverage
 * byte per pixel. Most tests build a path, fill a buffer from it and compare the bytes with values
 * worked out by hand; coverage counts 8 x 8 samples per pixel at 4 each, capped at 255.
 * ReferenceRasterizer repeats the sampling rules in a slow, plain form, and random paths must give
 * the same bytes from both. The last test feeds the rasterizer directly: Start, then each
 * contour's start, segments and optional close, then Finish with the fill rule.
 */
#include "VeltrinWidgets/Core/TrueTypeGlyphPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace
{
	// Repeating the outline adds to the winding number, so times = 2 gives 2 inside the square,
	// which fill rule 1 (non-zero) fills and 0 (even-odd) leaves empty.
	GlyphPath Rectangle(double x0, double y0, double x1, double y1, int times = 1, int fillRule = 1)
	{
		GlyphPath path;
		path.fillRule = fillRule;
		for (int i = 0; i < times; i++)
		{
			path.MoveTo({ x0, y0 });
			path.LineTo({ x1, y0 });
			path.LineTo({ x1, y1 });
			path.LineTo({ x0, y1 });
			path.Close();
		}
		return path;
	}

	std::vector<uint8_t> Rasterize(const GlyphPath& path, int width, int height)
	{
		// The buffer starts non-zero and is not kept, so a zero in the result also proves that the
		// old content was cleared.
		std::vector<uint8_t> pixels(width * height, 0x5A);
		PathFillRasterizer::Rasterize(path, pixels.data(), width, height, false);
		return pixels;
	}

	// Expected coverage from a function of the pixel position.
	template<typename F>
	void ExpectPixels(const std::vector<uint8_t>& pixels, int width, int height, F expected)
	{
		for (int y = 0; y < height; y++)
		{
			for (int x = 0; x < width; x++)
				ASSERT_EQ(pixels[y * width + x], expected(x, y)) << "pixel " << x << ", " << y;
		}
	}

	double Ink(const std::vector<uint8_t>& pixels)
	{
		return std::accumulate(pixels.begin(), pixels.end(), 0.0) / 255.0;
	}
}

TEST(GlyphPath, StartsContoursOnlyWhenTheyHaveSegments)
{
	GlyphPath path;
	ASSERT_EQ(path.contours.size(), 1u);
	path.MoveTo({ 1, 1 });
	path.MoveTo({ 2, 2 }); // moves the start point only
	path.Close();          // nothing to close
	ASSERT_EQ(path.contours.size(), 1u);
	EXPECT_EQ(path.contours[0].points.size(), 1u);
	EXPECT_EQ(path.contours[0].points[0].x, 2.0);

	// The start point (2, 2) already sits in contour 0, so the curve goes there; the next MoveTo
	// finds segments and opens contour 1 without closing contour 0.
	path.QuadTo({ 3, 3 }, { 4, 2 });
	path.MoveTo({ 5, 5 });
	path.CubicTo({ 6, 6 }, { 7, 6 }, { 8, 5 });
	path.Close();
	ASSERT_EQ(path.contours.size(), 3u);
	EXPECT_FALSE(path.contours[0].closed);
	EXPECT_EQ(path.contours[0].segments, std::vector<int32_t>{ GlyphPathQuadratic });
	EXPECT_TRUE(path.contours[1].closed);
	EXPECT_EQ(path.contours[1].points.size(), 4u);
	EXPECT_TRUE(path.contours[2].segments.empty()) << "a closed contour is followed by an empty one at (0, 0)";
	EXPECT_EQ(path.contours[2].points[0].x, 0.0);
}

TEST(GlyphPath, ClearedPathIsANewPath)
{
	GlyphPath path;
	path.fillRule = 0;
	path.MoveTo({ 1, 1 });
	path.LineTo({ 5, 1 });
	path.QuadTo({ 5, 5 }, { 1, 5 });
	path.Close();
	path.MoveTo({ 2, 2 });
	path.LineTo({ 3, 3 });

	// The path now holds a changed fill rule, a closed contour and an open one, and all of it has
	// to go.
	path.Clear();
	EXPECT_EQ(path.fillRule, 1);
	ASSERT_EQ(path.contours.size(), 1u);
	EXPECT_FALSE(path.contours[0].closed);
	EXPECT_TRUE(path.contours[0].segments.empty());
	ASSERT_EQ(path.contours[0].points.size(), 1u);
	EXPECT_EQ(path.contours[0].points[0].x, 0.0);
	EXPECT_EQ(path.contours[0].points[0].y, 0.0);

	// Contours reused from the cleared path start empty too.
	path.MoveTo({ 2, 2 });
	path.LineTo({ 6, 2 });
	path.LineTo({ 6, 6 });
	path.LineTo({ 2, 6 });
	path.Close();
	EXPECT_EQ(path.contours.size(), 2u);
	EXPECT_EQ(path.contours[1].points.size(), 1u);
	EXPECT_FALSE(path.contours[1].closed);
	EXPECT_EQ(Rasterize(path, 8, 8), Rasterize(Rectangle(2, 2, 6, 6), 8, 8));
}

TEST(PathFillRasterizer, FillsAnAlignedSquareExactly)
{
	auto pixels = Rasterize(Rectangle(2, 2, 6, 6), 8, 8);
	ExpectPixels(pixels, 8, 8, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? 255 : 0; });

	// Across several tiles: whole tiles take the plain fill, the edges the sampled one.
	auto large = Rasterize(Rectangle(3, 5, 37, 36), 40, 41);
	ExpectPixels(large, 40, 41, [](int x, int y) { return x >= 3 && x < 37 && y >= 5 && y < 36 ? 255 : 0; });
}

TEST(PathFillRasterizer, TakesATileAsFullWhenSpansReachItsLast127Columns)
{
	// The right edge at x = 15.875 covers 7 of pixel 15's 8 sample columns. In the first band every
	// sub-scanline spans columns 0 to 126, which makes the tile full; in the second, whose lower
	// sub-scanlines stay empty, the pixel gets its 56 samples (224). Larger images rasterised
	// before, one large enough that its storage is given back, must leave nothing behind.
	Rasterize(Rectangle(1, 1, 60, 60), 64, 64);
	Rasterize(Rectangle(1, 1, 1090, 1090), 1100, 1100);
	auto pixels = Rasterize(Rectangle(0, 0, 15.875, 20), 17, 20);
	// 15.875 x 8 is 127, so spans end before sample column 127. Rows 16 to 19 fill only 32 of the
	// second band's 128 sub-scanlines, and 7 columns x 8 lines x 4 is 224.
	ExpectPixels(pixels, 17, 20, [](int x, int y) { return x < 15 ? 255 : x == 15 ? (y < 16 ? 255 : 224) : 0; });
}

TEST(PathFillRasterizer, AppliesTheFillRule)
{
	auto nonZero = Rasterize(Rectangle(2, 2, 6, 6, 2, 1), 8, 8);
	ExpectPixels(nonZero, 8, 8, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? 255 : 0; });
	// Each sub-scanline of the square has crossings at sample columns 16, 16, 48, 48; even-odd
	// pairs them as 16-16 and 48-48, both empty.
	auto evenOdd = Rasterize(Rectangle(2, 2, 6, 6, 2, 0), 8, 8);
	ExpectPixels(evenOdd, 8, 8, [](int, int) { return 0; });

	// A hole drawn the other way round stays empty under both rules.
	for (int fillRule : { 0, 1 })
	{
		GlyphPath path = Rectangle(1, 1, 7, 7, 1, fillRule);
		// The hole runs down its left side while the outer square runs up its own, so the winding
		// across row 3 goes 1, 0, 1, 0.
		path.MoveTo({ 3, 3 });
		path.LineTo({ 3, 5 });
		path.LineTo({ 5, 5 });
		path.LineTo({ 5, 3 });
		path.Close();
		auto pixels = Rasterize(path, 8, 8);
		ExpectPixels(pixels, 8, 8, [](int x, int y) {
			bool outer = x >= 1 && x < 7 && y >= 1 && y < 7, hole = x >= 3 && x < 5 && y >= 3 && y < 5;
			return outer && !hole ? 255 : 0;
		});
	}
}

TEST(PathFillRasterizer, CountsSamplesInPartlyCoveredPixels)
{
	// Corners at half pixels: edges cover 32 of 64 samples, corners 16.
	auto pixels = Rasterize(Rectangle(1.5, 1.5, 5.5, 5.5), 8, 8);
	ExpectPixels(pixels, 8, 8, [](int x, int y) {
		auto weight = [](int v) { return v == 1 || v == 5 ? 1 : v >= 2 && v <= 4 ? 2 : 0; };
		int w = weight(x) * weight(y);
		return w == 4 ? 255 : w == 2 ? 128 : w == 1 ? 64 : 0;
	});

	// Sample lines sit at (i + 0.5) / 8: from y = 2.0625 to 3.0625 are lines 17 to 24, so
	// pixel row 2 gets seven lines (7 x 8 x 4) and row 3 one.
	auto rows = Rasterize(Rectangle(0, 2.0625, 4, 3.0625), 4, 4);
	// In sample units the edges lie at 16.5 and 24.5, both exactly on a line's centre. The upper
	// one is left out and the lower one counted, so stacked shapes sharing an edge would not both
	// claim that line.
	ExpectPixels(rows, 4, 4, [](int, int y) { return y == 2 ? 224 : y == 3 ? 32 : 0; });
}

TEST(PathFillRasterizer, LeavesOpenContoursOpen)
{
	GlyphPath path;
	path.MoveTo({ 2, 2 });
	path.LineTo({ 6, 2 });
	path.LineTo({ 6, 6 });
	path.LineTo({ 2, 6 });
	// No Close: the left edge is missing, so no span ever ends and nothing is filled.
	auto pixels = Rasterize(path, 8, 8);
	ExpectPixels(pixels, 8, 8, [](int, int) { return 0; });
}

TEST(PathFillRasterizer, FlattensCurvesCloseToTheirArea)
{
	// A circle of radius 20 from four cubic arcs, and a parabola-bounded shape from quadratics.
	// The straight pieces cut inside the curves, losing about 1.6% (circle) and 2.4% (parabolas).
	const double r = 20, c = 20, k = 0.5522847498 * r;
	GlyphPath circle;
	circle.MoveTo({ c + r, c });
	circle.CubicTo({ c + r, c + k }, { c + k, c + r }, { c, c + r });
	circle.CubicTo({ c - k, c + r }, { c - r, c + k }, { c - r, c });
	circle.CubicTo({ c - r, c - k }, { c - k, c - r }, { c, c - r });
	circle.CubicTo({ c + k, c - r }, { c + r, c - k }, { c + r, c });
	circle.Close();
	EXPECT_NEAR(Ink(Rasterize(circle, 40, 40)), M_PI * r * r, M_PI * r * r * 0.025);

	// Quadratics through the edge midpoints of a 2a square, controls at its corners: 10/3 a².
	const double a = 10;
	// Each corner loses a third of its a x a / 2 triangle, which is a² / 6, so four corners take
	// 2/3 a² from the square's 4 a².
	GlyphPath rounded;
	rounded.MoveTo({ 0, a });
	rounded.QuadTo({ 0, 2 * a }, { a, 2 * a });
	rounded.QuadTo({ 2 * a, 2 * a }, { 2 * a, a });
	rounded.QuadTo({ 2 * a, 0 }, { a, 0 });
	rounded.QuadTo({ 0, 0 }, { 0, a });
	rounded.Close();
	EXPECT_NEAR(Ink(Rasterize(rounded, 20, 20)), 10.0 / 3.0 * a * a, 10.0 / 3.0 * a * a * 0.035);
}

TEST(PathFillRasterizer, AccumulatesIntoAKeptBufferWithSaturation)
{
	std::vector<uint8_t> pixels(64, 0);
	GlyphPath half = Rectangle(1.5, 1.5, 5.5, 5.5);
	PathFillRasterizer::Rasterize(half, pixels.data(), 8, 8, true);
	PathFillRasterizer::Rasterize(half, pixels.data(), 8, 8, true);
	PathFillRasterizer::Rasterize(half, pixels.data(), 8, 8, true);
	EXPECT_EQ(pixels[1 * 8 + 1], 192); // corner: 3 x 64
	EXPECT_EQ(pixels[1 * 8 + 3], 255); // edge: 3 x 128 saturates
	EXPECT_EQ(pixels[3 * 8 + 3], 255);

	GlyphPath empty;
	PathFillRasterizer::Rasterize(empty, pixels.data(), 8, 8, true);
	EXPECT_EQ(pixels[1 * 8 + 1], 192) << "an empty path leaves a kept buffer as it was";
	// Without keeping, even an empty path clears the buffer.
	PathFillRasterizer::Rasterize(empty, pixels.data(), 8, 8, false);
	EXPECT_EQ(Ink(pixels), 0.0);
}

TEST(PathFillRasterizer, ClipsToTheImage)
{
	// Image rows inside a larger block: nothing outside width x height may change.
	const int width = 10, height = 6, guard = 64;
	// The last rectangle lies below the image, at rows 8 to 9, but inside the first 16-row band,
	// so its rows must be clipped one by one rather than skipped with the band.
	for (GlyphPath path : { Rectangle(-5, -5, 4, 3), Rectangle(6, 2, 30, 20), Rectangle(-100, -3, 1e6, 2), Rectangle(-3, 8, 5, 9) })
	{
		std::vector<uint8_t> block(guard + width * height + guard, 0x77);
		PathFillRasterizer::Rasterize(path, block.data() + guard, width, height, false);
		for (int i = 0; i < guard; i++)
		{
			ASSERT_EQ(block[i], 0x77);
			ASSERT_EQ(block[guard + width * height + i], 0x77);
		}
	}
	// The guards cannot see a spill from one image row into its neighbour; this check can.
	auto corner = Rasterize(Rectangle(-5, -5, 4, 3), 10, 6);
	ExpectPixels(corner, 10, 6, [](int x, int y) { return x < 4 && y < 3 ? 255 : 0; });
}

TEST(PathFillRasterizer, IgnoresEdgesWithoutFiniteCoordinates)
{
	const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
	GlyphPath path = Rectangle(2, 2, 6, 6);
	path.MoveTo({ nan, 1 });
	path.LineTo({ 3, inf });
	path.CubicTo({ nan, nan }, { 1e300, -1e300 }, { 4, 4 });
	// 1e308 is finite, but eight times as much, in sample units, overflows to infinity.
	path.QuadTo({ 1e308, 1e308 }, { -1e308, 3 });
	path.Close();
	auto pixels = Rasterize(path, 8, 8);
	EXPECT_EQ(pixels[3 * 8 + 3], 255);
	EXPECT_EQ(pixels[0], 0);
}

namespace
{
	// The sampling rules taken word for word, one step at a time: sorted crossing lists per
	// sub-scanline, span iterators, and 16 x 16 tiles with the full-tile test.
	class ReferenceRasterizer
	{
	public:
		// Adds into the buffer, so the caller must pass it zeroed. Segment kinds are 0 for a line,
		// 1 for a quadratic and 2 for a cubic, and n walks the points after the start by 1, 2 or 3
		// for each.
		static void Rasterize(const GlyphPath& path, uint8_t* buffer, int width, int height)
		{
			ReferenceRasterizer r(width, height);
			for (const GlyphPathContour& contour : path.contours)
			{
				if (contour.points.empty())
					continue;
				r.start = r.current = contour.points[0];
				size_t n = 1;
				for (int32_t kind : contour.segments)
				{
					const auto& p = contour.points;
					// A quadratic is raised to the cubic of the same shape, its controls two
					// thirds of the way from each end to the old control, so both curve kinds
					// share one flattening.
					if (kind == 0)
						r.LineTo(p[n]), n += 1;
					else if (kind == 1)
						r.CubicTo({ r.current.x + 2.0 / 3.0 * (p[n].x - r.current.x), r.current.y + 2.0 / 3.0 * (p[n].y - r.current.y) },
							{ p[n].x + 1.0 / 3.0 * (p[n + 1].x - p[n].x), p[n].y + 1.0 / 3.0 * (p[n + 1].y - p[n].y) }, p[n + 1]),
							n += 2;
					else if (kind == 2)
						r.CubicTo(p[n], p[n + 1], p[n + 2]), n += 3;
				}
				if (contour.closed)
					r.LineTo(r.start);
			}
			r.FillBands(path.fillRule, buffer);
		}

	private:
		struct Crossing
		{
			double x;
			bool up;
		};
		// A cursor over one sub-scanline's crossings. start and end are half-open sample columns,
		// next is the first crossing not yet read, and winding is back at 0 after each finished
		// span. The list must not change while a Span points to it.
		struct Span
		{
			bool valid = false;
			int start = 0, end = 0;
			const std::vector<Crossing>* list = nullptr;
			size_t next = 0;
			int winding = 0;
		};

		// Sizes are rounded up to whole 16-pixel tiles of 128 samples: a width of 17 gives 256
		// columns. firstTouched starts at the end and endTouched at 0, so a path without edges
		// leaves an empty range.
		ReferenceRasterizer(int w, int h) : width(w), height(h), subWidth((w + 15) / 16 * 128), lines((h + 15) / 16 * 128), lists(lines), firstTouched(lines) {}

		void LineTo(GlyphPathPoint to)
		{
			double x0 = 8 * current.x, y0 = 8 * current.y, x1 = 8 * to.x, y1 = 8 * to.y, dy = y1 - y0;
			// Set before the early return, so a horizontal edge still moves the current point
			// though it adds no crossing.
			current = to;
			if (dy >= -2.220446049250313e-16 && dy <= 2.220446049250313e-16)
				return;
			int first = std::max(0, (int)std::floor(std::min(y0, y1) + 0.5));
			int end = std::min(lines, (int)std::floor(std::max(y0, y1) - 0.5) + 1);
			firstTouched = std::min(firstTouched, first);
			endTouched = std::max(endTouched, end);
			for (int i = first; i < end; i++)
			{
				// The test demands equal bytes, so the order of these operations matters: another
				// rounding could move a crossing over a sample centre.
				double x = ((double)((float)i + 0.5f) - y0) * (x1 - x0) * (1 / dy) + x0;
				auto& list = lists[i];
				list.push_back({ x, y0 > y1 });
				// Keeps the list sorted by x. A new crossing goes ahead of equal ones, which
				// decides the order in which the winding changes at a tie.
				for (size_t k = list.size() - 1; k > 0 && list[k - 1].x >= x; k--)
					std::swap(list[k - 1], list[k]);
			}
		}

		void CubicTo(GlyphPathPoint c1, GlyphPathPoint c2, GlyphPathPoint e)
		{
			GlyphPathPoint p0 = current;
			auto length = [](GlyphPathPoint a, GlyphPathPoint b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); };
			double l = length(p0, c1) + length(c1, c2) + length(c2, e);
			// The piece count grows with the length of the control polygon: 50 pixels give
			// ceil(sqrt(100 x 0.3 + 10)) = 7, and the 10 keeps even a point-sized curve at 4.
			int n = (int)std::ceil(std::sqrt((l / 5) * (l / 5) * (double)0.3f + 10));
			for (int k = 1; k <= n; k++)
			{
				double t = (double)k / n, s = 1 - t;
				GlyphPathPoint p[4] = { p0, c1, c2, e };
				// De Casteljau's steps in place: each pass blends neighbours and drops one point,
				// leaving the curve point in p[0]. j must go upwards because p[j + 1] still has to
				// hold the earlier pass's value.
				for (int pass = 0; pass < 3; pass++)
					for (int j = 0; j < 3 - pass; j++)
						p[j] = { p[j].x * s + p[j + 1].x * t, p[j].y * s + p[j + 1].y * t };
				// Ending on e itself keeps rounding from leaving a gap to the next segment.
				LineTo(k == n ? e : p[0]);
			}
		}

		void NextSpan(Span& it, int fillRule)
		{
			const auto& c = *it.list;
			if (it.next + 1 >= c.size())
			{
				it.valid = false;
				return;
			}
			// A column counts when its centre lies right of the start and not beyond the end:
			// crossings at 16 and 48 give columns 16 to 47. The casts truncate towards zero, so an
			// end at x = 0 becomes 1 and can still take in column 0.
			it.start = (int)(c[it.next].x + 0.5);
			if (fillRule == 0)
			{
				it.end = (int)(c[it.next + 1].x - 0.5) + 1;
				it.next += 2;
				it.valid = true;
				return;
			}
			it.winding += c[it.next].up ? 1 : -1;
			// Runs on until the winding is back at 0, so overlapping outlines merge: a square
			// drawn twice counts 1, 2, 1, 0 and gives one span.
			for (size_t j = it.next + 1;; j++)
			{
				it.end = (int)(c[j].x - 0.5) + 1;
				it.winding += c[j].up ? 1 : -1;
				it.next = j + 1;
				if (it.winding == 0)
				{
					it.valid = true;
					return;
				}
				// The crossings ran out before the winding closed, as with an open contour, so
				// this stretch is not filled.
				if (it.next == c.size())
				{
					it.valid = false;
					return;
				}
			}
		}

		void FillBands(int fillRule, uint8_t* buffer)
		{
			if (lines == 0 || firstTouched / 128 >= (endTouched + 127) / 128)
				return;
			for (int b = firstTouched / 128 * 128; b < (endTouched + 127) / 128 * 128; b += 128)
			{
				Span spans[128];
				int xmin = INT32_MAX, xmax = 0;
				for (int k = 0; k < 128; k++)
				{
					spans[k].list = &lists[b + k];
					NextSpan(spans[k], fillRule);
					if (!lists[b + k].empty())
					{
						xmin = std::min(xmin, (int)lists[b + k].front().x);
						xmax = std::max(xmax, (int)lists[b + k].back().x);
					}
				}
				xmin = std::max(xmin, 0);
				xmax = std::min(xmax, subWidth);
				// Tiles start at the band's leftmost crossing rounded down to a whole pixel, not
				// on a fixed grid: xmin = 26 starts at 24, which is pixel 3. They must run left to
				// right because FillTile uses up the spans as it goes.
				for (int x = xmin / 8 * 8; xmin < xmax && x < xmax; x += 128)
				{
					uint8_t tile[256];
					int result = FillTile(spans, x, tile, fillRule);
					int px = x / 8, columns = std::min(px + 16, width) - px, rows = std::min(b / 8 + 16, height) - b / 8;
					for (int j = 0; j < rows && result != 0; j++)
						for (int i = 0; i < columns; i++)
						{
							// A full tile writes 255 outright and a partly covered one adds and
							// saturates; an empty one does not get here.
							uint8_t& pixel = buffer[(b / 8 + j) * width + px + i];
							pixel = result == 2 ? 255 : (uint8_t)std::min(255, pixel + tile[j * 16 + i]);
						}
				}
			}
		}

		int FillTile(Span* spans, int x0, uint8_t* tile, int fillRule)
		{
			// Reaching column 126 on all 128 lines is enough, so a tile can count as full with its
			// last column uncovered.
			bool full = true;
			for (int k = 0; k < 128; k++)
				full = full && spans[k].valid && spans[k].start <= x0 && spans[k].end > x0 + 126;
			// The spans are not advanced here; the next tile clips them to its own left edge and
			// drops those that have ended.
			if (full)
				return 2;
			std::fill(tile, tile + 256, 0);
			bool added = false;
			for (int k = 0; k < 128; k++)
			{
				Span& it = spans[k];
				while (it.valid)
				{
					if (it.start > x0 + 127)
						break;
					int s = std::max(it.start, x0), e = std::min(it.end, x0 + 128);
					if (s >= e)
					{
						NextSpan(it, fillRule);
						continue;
					}
					for (int c = s; c < e; c++)
					{
						uint8_t& byte = tile[(k / 8) * 16 + (c - x0) / 8];
						// 63 samples make 252; the 64th would overflow the byte at 256, so it goes
						// to 255.
						byte = byte >= 252 ? 255 : byte + 4;
					}
					added = true;
					// Marks the part already counted. A span that goes on now starts at the next
					// tile's first column, which ends the loop; a used-up one is empty and makes
					// way for the next.
					it.start = e;
				}
			}
			return added ? 1 : 0;
		}

		// lists and firstTouched are initialised from lines, so lines has to be declared before
		// them.
		int width, height, subWidth, lines;
		std::vector<std::vector<Crossing>> lists;
		int firstTouched, endTouched = 0;
		GlyphPathPoint start, current;
	};
}

TEST(PathFillRasterizer, MatchesTheSamplingRulesOnRandomPaths)
{
	// Random outlines of lines and curves on sizes around a tile, under both fill rules, some
	// contours left open, corners on the sub-sample grid (ties, crossings at x = 0 and at tile
	// ends), and large squares with holes for the full-tile test. Every pixel must match.
	std::mt19937 random(1234);
	// The seed fixes the engine's numbers, but the standard leaves the distributions' method open,
	// so another library may draw other paths.
	auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
	auto integer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
	for (int n = 0; n < 600; n++)
	{
		int group = n % 4;
		int width = group == 3 ? integer(30, 70) : integer(1, 40), height = group == 3 ? integer(30, 70) : integer(1, 40);
		auto point = [&]() -> GlyphPathPoint {
			if (group == 1) // eighth-pixel grid, reaching just past the image
				return { integer(-12, 8 * width + 12) / 8.0, integer(-12, 8 * height + 12) / 8.0 };
			return { uniform(-1.5, width + 1.5), uniform(-1.5, height + 1.5) };
		};
		GlyphPath path;
		path.fillRule = integer(0, 1);
		if (group == 3)
		{
			double x0 = uniform(-1.5, 4), y0 = uniform(-1.5, 4), x1 = uniform(width - 4, width + 1.5), y1 = uniform(height - 4, height + 1.5);
			for (GlyphPathPoint p : { GlyphPathPoint{ x0, y0 }, GlyphPathPoint{ x1, y0 }, GlyphPathPoint{ x1, y1 }, GlyphPathPoint{ x0, y1 } })
				p.x == x0 && p.y == y0 ? path.MoveTo(p) : path.LineTo(p);
			path.Close();
			if (integer(0, 1))
			{
				path.MoveTo(point());
				path.QuadTo(point(), point());
				path.LineTo(point());
				path.Close();
			}
		}
		for (int contours = group == 3 ? 0 : integer(1, 4); contours > 0; contours--)
		{
			path.MoveTo(point());
			for (int segments = integer(1, 8); segments > 0; segments--)
			{
				int kind = integer(0, 5);
				if (kind <= 2)
					path.LineTo(point());
				else if (kind <= 4)
					path.QuadTo(point(), point());
				else
					path.CubicTo(point(), point(), point());
			}
			if (integer(0, 5) != 0)
				path.Close();
		}
		// The reference only adds, so it starts from zeros; the rasterizer has to clear its own
		// non-zero buffer.
		std::vector<uint8_t> expected(width * height, 0), actual(width * height, 0x5A);
		ReferenceRasterizer::Rasterize(path, expected.data(), width, height);
		PathFillRasterizer::Rasterize(path, actual.data(), width, height, false);
		ASSERT_EQ(actual, expected) << "path " << n << ", " << width << " x " << height;
	}
}

TEST(PathFillRasterizer, TakesAPathHandedOverAsItIsMadeAsAStoredOne)
{
	// The same contours, once stored in a path and once handed over segment by segment, into kept
	// buffers and cleared ones: every pixel must match.
	std::mt19937 random(28);
	auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
	auto integer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
	for (int n = 0; n < 200; n++)
	{
		int width = integer(1, 50), height = integer(1, 50);
		auto point = [&]() -> GlyphPathPoint { return { uniform(-1.5, width + 1.5), uniform(-1.5, height + 1.5) }; };
		int fillRule = integer(0, 1);
		bool keep = integer(0, 1) != 0;
		std::vector<uint8_t> stored(width * height), handed;
		for (uint8_t& value : stored)
			value = (uint8_t)integer(0, 255);
		// Both buffers start with the same random bytes, so a kept one tests adding and saturation
		// from equal values.
		handed = stored;

		GlyphPath path;
		path.fillRule = fillRule;
		PathFillRasterizer& sink = PathFillRasterizer::Start(handed.data(), width, height, keep);
		for (int contours = integer(1, 3); contours > 0; contours--)
		{
			GlyphPathPoint start = point();
			path.MoveTo(start);
			sink.StartContour(start);
			for (int segments = integer(1, 8); segments > 0; segments--)
			{
				// Both points are drawn up front, one after the other, so the path and the sink
				// receive identical values.
				GlyphPathPoint control = point(), end = point();
				if (integer(0, 1))
				{
					path.LineTo(end);
					sink.AddLine(end);
				}
				else
				{
					path.QuadTo(control, end);
					sink.AddQuadratic(control, end);
				}
			}
			if (integer(0, 3) != 0)
			{
				path.Close();
				sink.CloseContour();
			}
		}
		sink.Finish(fillRule);
		PathFillRasterizer::Rasterize(path, stored.data(), width, height, keep);
		ASSERT_EQ(handed, stored) << "path " << n << ", " << width << " x " << height;
	}

	// An empty image takes the segments and draws nothing.
	uint8_t untouched = 7;
	// A width of 0 leaves no pixel to clear or fill, so the byte stays 7 even though the buffer is
	// not kept.
	PathFillRasterizer& sink = PathFillRasterizer::Start(&untouched, 0, 1, false);
	sink.StartContour({ 0, 0 });
	sink.AddLine({ 5, 5 });
	sink.AddQuadratic({ 0, 5 }, { 3, 1 });
	sink.CloseContour();
	sink.Finish(1);
	EXPECT_EQ(untouched, 7);
}
