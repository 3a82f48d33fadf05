#include "VeltrinWidgets/Core/TrueTypeGlyphPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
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
	ExpectPixels(pixels, 17, 20, [](int x, int y) { return x < 15 ? 255 : x == 15 ? (y < 16 ? 255 : 224) : 0; });
}

TEST(PathFillRasterizer, AppliesTheFillRule)
{
	auto nonZero = Rasterize(Rectangle(2, 2, 6, 6, 2, 1), 8, 8);
	ExpectPixels(nonZero, 8, 8, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? 255 : 0; });
	auto evenOdd = Rasterize(Rectangle(2, 2, 6, 6, 2, 0), 8, 8);
	ExpectPixels(evenOdd, 8, 8, [](int, int) { return 0; });

	// A hole drawn the other way round stays empty under both rules.
	for (int fillRule : { 0, 1 })
	{
		GlyphPath path = Rectangle(1, 1, 7, 7, 1, fillRule);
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
	PathFillRasterizer::Rasterize(empty, pixels.data(), 8, 8, false);
	EXPECT_EQ(Ink(pixels), 0.0);
}

TEST(PathFillRasterizer, ClipsToTheImage)
{
	// Image rows inside a larger block: nothing outside width x height may change.
	const int width = 10, height = 6, guard = 64;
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
	path.QuadTo({ 1e308, 1e308 }, { -1e308, 3 });
	path.Close();
	auto pixels = Rasterize(path, 8, 8);
	EXPECT_EQ(pixels[3 * 8 + 3], 255);
	EXPECT_EQ(pixels[0], 0);
}
