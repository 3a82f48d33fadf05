/*
 * Builds small fonts in memory and checks the outlines decoded from them, along with the errors
 * raised for bad glyph data. The tests encode glyphs to bytes, hand them to FontWithGlyphs, load
 * one through Outline into a fresh object and compare its points with ExpectPoints. Composite
 * glyphs name others by their index in the list given to FontWithGlyphs, so the order of that list
 * matters. Triangle and Segment are the shared building blocks.
 */
#include "TrueTypeTestFont.h"

#include <gtest/gtest.h>

namespace
{
	// The list must not be empty: one full metric covers the first glyph and size() - 1 bearings
	// the rest, and that unsigned subtraction would wrap at zero.
	std::unique_ptr<TrueTypeFont> FontWithGlyphs(const std::vector<std::vector<uint8_t>>& glyphs)
	{
		TestFontBuilder builder;
		builder.SetGlyphs(glyphs);
		builder.SetMetrics({ { 500, 0 } }, std::vector<int16_t>(glyphs.size() - 1, 0));
		return builder.Load();
	}

	TrueTypeGlyphOutline Outline(const TrueTypeFont& font, uint32_t glyph)
	{
		TrueTypeGlyphOutline outline;
		font.LoadGlyphOutline(outline, glyph, 0);
		return outline;
	}

	void ExpectPoints(const TrueTypeGlyphOutline& outline, const std::vector<TrueTypeGlyphPoint>& expected)
	{
		// A failed assertion leaves only this helper, not the calling test, and keeps the loop
		// from indexing past a shorter outline.
		ASSERT_EQ(outline.points.size(), expected.size());
		for (size_t i = 0; i < expected.size(); i++)
		{
			EXPECT_FLOAT_EQ(outline.points[i].x, expected[i].x) << "point " << i;
			EXPECT_FLOAT_EQ(outline.points[i].y, expected[i].y) << "point " << i;
		}
	}

	// Built by a function: GCC 12 misreads vectors brace-initialised inside aggregates.
	TestGlyphComponent Component(uint16_t flags, uint16_t glyph, int arg1, int arg2, std::initializer_list<uint16_t> transform)
	{
		TestGlyphComponent component;
		component.flags = flags;
		component.glyph = glyph;
		component.arg1 = arg1;
		component.arg2 = arg2;
		component.transform = transform;
		return component;
	}

	// The middle point is off the curve, so the triangle's flags read 1, 0, 1 and can be told
	// apart in a merged outline.
	const std::vector<uint8_t> Triangle = EncodeSimpleGlyph({ { { 0, 0 }, { 10, 20, false }, { 20, 0 } } });
	const std::vector<uint8_t> Segment = EncodeSimpleGlyph({ { { 1, 0 }, { 0, 1 } } });
}

TEST(TrueTypeGlyphOutline, DecodesCompressedFlagsAndCoordinates)
{
	// One contour of four points: a flag repeated three more times, short x deltas of both
	// signs, an x that repeats the previous one, and word y deltas.
	std::vector<uint8_t> glyph = TestFontBytes()
		.U16(1).U16(0).U16(0).U16(0).U16(0) // header
		.U16(3)                              // contour end
		.U16(2).U8(0xAA).U8(0xBB)            // instructions are skipped
		.U8(0x01 | 0x02 | 0x10 | 0x08).U8(1) // on curve, x short positive, repeated once more
		.U8(0x02)                            // off curve, x short negative
		.U8(0x01 | 0x10)                     // on curve, x same
		.U8(10).U8(5).U8(3)                  // x: +10, +5, -3, same
		.U16(100).U16((uint16_t)-40).U16(0).U16(7)
		.Data;
	auto font = FontWithGlyphs({ glyph });
	TrueTypeGlyphOutline outline = Outline(*font, 0);
	EXPECT_EQ(outline.endPoints, std::vector<int32_t>{ 3 });
	// Flags stay as stored, repeat bit included: 0x01 | 0x02 | 0x10 | 0x08 is 0x1B, and its repeat
	// count of 1 yields two entries.
	EXPECT_EQ(outline.flags, (std::vector<uint8_t>{ 0x1B, 0x1B, 0x02, 0x11 }));
	// Deltas add up point by point: x runs 10, 10 + 5, 15 - 3, then unchanged; y runs 100, 100 -
	// 40, unchanged, 60 + 7.
	ExpectPoints(outline, { { 10, 100 }, { 15, 60 }, { 12, 60 }, { 12, 67 } });
}

TEST(TrueTypeGlyphOutline, PlacesAndTransformsComponents)
{
	struct Case
	{
		const char* what;
		TestGlyphComponent component;
		std::vector<TrueTypeGlyphPoint> points; // the segment (1, 0)-(0, 1) after placement
	};
	const uint16_t words = 0x0001, xy = 0x0002, scale = 0x0008, twoByTwo = 0x0080, scaledOffset = 0x0800;
	// Transform values are 2.14 fixed point: 0x2000 is 0.5, 0x4000 is 1 and 0xC000 is -1. Swapping
	// the middle two values of the two by two case would flip the sign of both points. With the
	// scaled offset flag, 100 shrinks to 50 before it is added, giving 50.5 rather than 100.5.
	const std::vector<Case> cases = {
		{ "plain offset", Component(words | xy, 2, 100, -5, {}), { { 101, -5 }, { 100, -4 } } },
		{ "byte offsets are signed", Component(xy, 2, (uint8_t)-3, 4, {}), { { -2, 4 }, { -3, 5 } } },
		{ "scale 0.5, then the offset", Component(words | xy | scale, 2, 100, 0, { 0x2000 }), { { 100.5f, 0 }, { 100, 0.5f } } },
		{ "two by two in file order", Component(words | xy | twoByTwo, 2, 0, 0, { 0x0000, 0x4000, 0xC000, 0x0000 }), { { 0, 1 }, { -1, 0 } } },
		{ "scaled offset without a transform", Component(words | xy | scaledOffset, 2, 7, 8, {}), { { 8, 8 }, { 7, 9 } } },
		{ "scaled offset", Component(words | xy | scale | scaledOffset, 2, 100, 0, { 0x2000 }), { { 50.5f, 0 }, { 50, 0.5f } } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		auto font = FontWithGlyphs({ EncodeCompositeGlyph({ c.component }), {}, Segment });
		TrueTypeGlyphOutline outline = Outline(*font, 0);
		ExpectPoints(outline, c.points);
	}
}

TEST(TrueTypeGlyphOutline, AppendsComponentsInOrder)
{
	const uint16_t xy = 0x0003;
	auto font = FontWithGlyphs({ EncodeCompositeGlyph({ { xy, 2, 0, 0, {} }, { xy, 1, 0, 0, {} }, { xy, 3, 50, 0, {} } }), {}, Triangle, Segment });
	TrueTypeGlyphOutline outline = Outline(*font, 0);
	// Segment's own contour end is 1; the three triangle points ahead of it make it 4.
	EXPECT_EQ(outline.endPoints, (std::vector<int32_t>{ 2, 4 })) << "the space adds nothing; the segment's end follows the triangle";
	EXPECT_EQ(outline.flags, (std::vector<uint8_t>{ 1, 0, 1, 1, 1 }));
	ExpectPoints(outline, { { 0, 0 }, { 10, 20 }, { 20, 0 }, { 51, 0 }, { 50, 1 } });
}

TEST(TrueTypeGlyphOutline, MatchesComponentPoints)
{
	// Without xy values the arguments name a parent point and a component point to join.
	auto font = FontWithGlyphs({ EncodeCompositeGlyph({ { 0x0003, 2, 0, 0, {} }, { 0x0001, 3, 1, 1, {} } }), {}, Triangle, Segment });
	TrueTypeGlyphOutline outline = Outline(*font, 0);
	// Parent point 1 is (10, 20) and component point 1 is (0, 1), so the segment moves by (10,
	// 19).
	ExpectPoints(outline, { { 0, 0 }, { 10, 20 }, { 20, 0 }, { 11, 19 }, { 10, 20 } });

	// Segment has only points 0 and 1, so component point 2 cannot be matched.
	auto broken = FontWithGlyphs({ EncodeCompositeGlyph({ { 0x0003, 2, 0, 0, {} }, { 0x0001, 3, 1, 2, {} } }), {}, Triangle, Segment });
	EXPECT_FONT_ERROR(Outline(*broken, 0), "Invalid glyph offset");
}

TEST(TrueTypeGlyphOutline, LimitsCompositeNesting)
{
	// Glyph k (k >= 1) is a composite of glyph k - 1; glyph 0 is simple.
	std::vector<std::vector<uint8_t>> glyphs = { Triangle };
	for (uint16_t k = 1; k <= 9; k++)
		glyphs.push_back(EncodeCompositeGlyph({ { 0x0003, (uint16_t)(k - 1), 1, 0, {} } }));
	auto font = FontWithGlyphs(glyphs);
	// Every level shifts x by 1, so a first point at x = 8 shows that all eight offsets were
	// applied.
	TrueTypeGlyphOutline eightLevels = Outline(*font, 8);
	EXPECT_FLOAT_EQ(eightLevels.points[0].x, 8);
	EXPECT_FONT_ERROR(Outline(*font, 9), "Composite glyph recursion exceeded");
}

TEST(TrueTypeGlyphOutline, BoundsTheWorkOfRepeatedComponents)
{
	// Each level uses the level below 200 times: 200 x 200 loads are refused, not run.
	std::vector<TestGlyphComponent> twoHundred(200, { 0x0003, 2, 0, 0, {} });
	std::vector<TestGlyphComponent> twoHundredOfThose(200, { 0x0003, 1, 0, 0, {} });
	auto font = FontWithGlyphs({ EncodeCompositeGlyph(twoHundredOfThose), EncodeCompositeGlyph(twoHundred), Segment });
	// One level alone is within the limit: 200 segments of two points each.
	EXPECT_EQ(Outline(*font, 1).points.size(), 400u);
	EXPECT_FONT_ERROR(Outline(*font, 0), "Glyph outline too complex");
}

TEST(TrueTypeGlyphOutline, LeavesGlyphsWithoutContoursEmpty)
{
	// A header with a contour count of zero and nothing after it; the second glyph has no bytes at
	// all.
	std::vector<uint8_t> noContours = TestFontBytes().U16(0).U16(0).U16(0).U16(0).U16(0).Data;
	auto font = FontWithGlyphs({ noContours, {} });
	EXPECT_TRUE(Outline(*font, 0).points.empty());
	EXPECT_TRUE(Outline(*font, 1).points.empty());
}

TEST(TrueTypeGlyphOutline, RejectsGlyphIndicesPastTheFont)
{
	auto font = FontWithGlyphs({ Triangle, Segment });
	EXPECT_FONT_ERROR(Outline(*font, 2), "Glyph index out of bounds");
	EXPECT_FONT_ERROR(font->GetGlyphBitmap(2, 16), "Glyph index out of bounds");

	// A component naming a glyph past the font fails the same way.
	auto composite = FontWithGlyphs({ EncodeCompositeGlyph({ { 0x0003, 5, 0, 0, {} } }), Segment });
	EXPECT_FONT_ERROR(Outline(*composite, 0), "Glyph index out of bounds");
}

TEST(TrueTypeGlyphOutline, RefusesGlyphDataOutsideTheGlyfTable)
{
	TestFontBuilder builder;
	builder.SetGlyphs({ Triangle, Triangle });
	builder.SetMetrics({ { 500, 0 } }, { 0 });
	// Two glyphs need three loca entries. Glyph 1 spans the last two, which point far past the two
	// small triangles. The font still loads; the error comes only when the glyph is requested.
	builder.Set("loca", TestFontBytes().U16(0).U16(0x7000).U16(0x7001).Data);
	auto font = builder.Load();
	EXPECT_FONT_ERROR(font->GetGlyphBitmap(1, 16), "Invalid TTF file");

	std::vector<uint8_t> truncated(Triangle.begin(), Triangle.end() - 3);
	// Segment stays whole, so it can still be requested after the cut glyph has failed.
	auto cut = FontWithGlyphs({ Segment, truncated });
	EXPECT_FONT_ERROR(cut->GetGlyphBitmap(1, 16), "Unexpected end of TTF file");
	EXPECT_NO_THROW(cut->GetGlyphBitmap(0, 16)) << "a failed request leaves the font usable";
}
