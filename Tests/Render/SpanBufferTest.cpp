#include "Render/SpanBuffer.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Utils/BoundingBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	const vec4 Everywhere(0.0f, 0.0f, 0.0f, 1.0f);

	// An eye at the origin looking down world +X with a 90-degree square view: world +Y is screen right.
	// A point (d, y, z) lands at column (y / d + 1) x 1024 and row (1 + z / d) x 540 (the buffer's rows
	// follow clip-space y, which the view's y-down axis turns over; occlusion does not care).
	mat4 LookDownX()
	{
		mat4 exchange = mat4::null();
		exchange(0, 1) = 1.0f;  // view x = world y
		exchange(1, 2) = -1.0f; // view y = -world z
		exchange(2, 0) = 1.0f;  // view z = world x
		exchange(3, 3) = 1.0f;
		return mat4::frustum(LeftHanded, ZeroPositiveW, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 32768.0f) * exchange;
	}

	// A square facing the eye at distance d, from (y0, z0) to (y1, z1).
	std::vector<vec3> Square(float d, float y0, float z0, float y1, float z1)
	{
		return { vec3(d, y0, z0), vec3(d, y1, z0), vec3(d, y1, z1), vec3(d, y0, z1) };
	}

	std::vector<std::pair<int, int>> SpansOf(const SpanBuffer& buffer, int row)
	{
		std::vector<std::pair<int, int>> spans;
		for (const Span& s : buffer.GetRow(row))
			spans.push_back({ s.Start, s.End });
		return spans;
	}

	struct SpanBufferTest : ::testing::Test
	{
		SpanBufferTest() { Buffer.Reset(LookDownX(), {}, Everywhere); }
		SpanBuffer Buffer;
	};
}

TEST_F(SpanBufferTest, RowOperationsMergeAndReport)
{
	using Spans = std::vector<std::pair<int, int>>;
	EXPECT_EQ(SpansOf(Buffer, 0), (Spans{ { -32768, 0 }, { 2048, 32767 } }));
	EXPECT_TRUE(Buffer.RowHasGap(0, 0, 2048));

	struct Case
	{
		int16_t X0, X1;
		bool Occlude;
		bool Result;
		Spans After;
	};
	const Case cases[] = {
		{ 100, 200, true, true, { { -32768, 0 }, { 100, 200 }, { 2048, 32767 } } },
		{ 200, 300, true, true, { { -32768, 0 }, { 100, 300 }, { 2048, 32767 } } },
		{ 150, 250, true, false, { { -32768, 0 }, { 100, 300 }, { 2048, 32767 } } },
		{ 150, 250, false, false, { { -32768, 0 }, { 100, 300 }, { 2048, 32767 } } },
		{ 250, 350, false, true, { { -32768, 0 }, { 100, 300 }, { 2048, 32767 } } },
		{ 500, 400, true, false, { { -32768, 0 }, { 100, 300 }, { 2048, 32767 } } },
		// Touching the left sentinel grows it; closing a gap merges the neighbours.
		{ 0, 50, true, true, { { -32768, 50 }, { 100, 300 }, { 2048, 32767 } } },
		{ 40, 120, true, true, { { -32768, 300 }, { 2048, 32767 } } },
		{ 1000, 2048, true, true, { { -32768, 300 }, { 1000, 32767 } } },
		{ 0, 2048, true, true, { { -32768, 32767 } } },
		{ 0, 2048, true, false, { { -32768, 32767 } } },
		{ 0, 2048, false, false, { { -32768, 32767 } } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.X0) + ".." + std::to_string(c.X1) + (c.Occlude ? " cover" : " test"));
		EXPECT_EQ(Buffer.InsertSpan(5, c.X0, c.X1, c.Occlude), c.Result);
		EXPECT_EQ(SpansOf(Buffer, 5), c.After);
	}
	EXPECT_EQ(SpansOf(Buffer, 6), (Spans{ { -32768, 0 }, { 2048, 32767 } }));
}

// A row cut into many spans answers and merges as a plain set of covered columns does, wherever a span
// falls among the others: before all, between, across several, touching, inside, at the edges.
TEST_F(SpanBufferTest, AFragmentedRowAgreesWithASetOfColumns)
{
	std::vector<bool> covered(SpanBuffer::Width, false);
	uint32_t seed = 12345;
	auto next = [&seed](int below) {
		seed = seed * 1103515245u + 12345u;
		return int((seed >> 8) % uint32_t(below));
	};
	for (int step = 0; step < 3000; step++)
	{
		// Short spans first, so that the row fragments into many before wider ones join them.
		int width = 1 + next(step < 2000 ? 6 : 120);
		int x0 = next(SpanBuffer::Width + 20) - 10, x1 = x0 + width;
		bool occlude = next(3) != 0;
		int16_t c0 = int16_t(std::clamp(x0, 0, SpanBuffer::Width)), c1 = int16_t(std::clamp(x1, 0, SpanBuffer::Width));
		bool free = false;
		for (int x = c0; x < c1; x++)
			free = free || !covered[size_t(x)];
		ASSERT_EQ(Buffer.InsertSpan(7, c0, c1, occlude), free) << step << " " << c0 << ".." << c1;
		if (occlude)
			for (int x = c0; x < c1; x++)
				covered[size_t(x)] = true;
		if (step % 100 == 0 || step == 2999)
		{
			// The row's gaps are exactly the uncovered runs.
			std::vector<std::pair<int, int>> gaps, expected;
			std::vector<std::pair<int, int>> spans = SpansOf(Buffer, 7);
			for (size_t i = 0; i + 1 < spans.size(); i++)
				gaps.push_back({ spans[i].second, spans[i + 1].first });
			for (int x = 0; x < SpanBuffer::Width;)
			{
				if (covered[size_t(x)])
				{
					x++;
					continue;
				}
				int start = x;
				while (x < SpanBuffer::Width && !covered[size_t(x)])
					x++;
				expected.push_back({ start, x });
			}
			ASSERT_EQ(gaps, expected) << step;
		}
	}
}

TEST_F(SpanBufferTest, WindowsLeaveOnlyTheirPiecesFree)
{
	Array<SpanPiece> windows = { { 5, 100, 200 }, { 5, 300, 400 }, { 7, 0, 2048 } };
	Buffer.Reset(LookDownX(), windows, Everywhere);
	EXPECT_EQ(SpansOf(Buffer, 5), (std::vector<std::pair<int, int>>{ { -32768, 100 }, { 200, 300 }, { 400, 32767 } }));
	EXPECT_TRUE(Buffer.RowHasGap(7, 0, 2048));
	for (int row : { 0, 4, 6, 8, 1079 })
		EXPECT_FALSE(Buffer.RowHasGap(row, 0, 2048)) << row;

	// A piece out of row order is never used, but the pieces after it still are.
	Array<SpanPiece> unsorted = { { 9, 0, 10 }, { 3, 0, 10 }, { 12, 20, 30 } };
	Buffer.Reset(LookDownX(), unsorted, Everywhere);
	EXPECT_TRUE(Buffer.RowHasGap(9, 0, 10));
	EXPECT_FALSE(Buffer.RowHasGap(3, 0, 10));
	EXPECT_TRUE(Buffer.RowHasGap(12, 20, 30));

	// A new reset without windows opens every row again.
	Buffer.Reset(LookDownX(), {}, Everywhere);
	EXPECT_TRUE(Buffer.RowHasGap(3, 0, 2048));
}

TEST_F(SpanBufferTest, PolygonCoversItsScreenRectangle)
{
	// (100, ±50, ±50) projects to columns 512..1536 and rows 270..810.
	std::vector<vec3> square = Square(100.0f, -50.0f, -50.0f, 50.0f, 50.0f);
	EXPECT_TRUE(Buffer.DrawPolygon(square.data(), 4, true));
	EXPECT_EQ(SpansOf(Buffer, 540), (std::vector<std::pair<int, int>>{ { -32768, 0 }, { 512, 1536 }, { 2048, 32767 } }));
	EXPECT_FALSE(Buffer.RowHasGap(270, 512, 1536));
	EXPECT_FALSE(Buffer.RowHasGap(809, 512, 1536));
	EXPECT_TRUE(Buffer.RowHasGap(269, 512, 1536));
	EXPECT_TRUE(Buffer.RowHasGap(810, 512, 1536));
	EXPECT_EQ(Buffer.Polygons, 1);
	EXPECT_EQ(Buffer.Triangles, 2);

	// The same square farther away is hidden, a wider one shows at its edges; a test leaves rows alone.
	std::vector<vec3> behind = Square(200.0f, -50.0f, -50.0f, 50.0f, 50.0f);
	EXPECT_FALSE(Buffer.DrawPolygon(behind.data(), 4, false));
	EXPECT_FALSE(Buffer.DrawPolygon(behind.data(), 4, true));
	std::vector<vec3> wider = Square(100.0f, -60.0f, -10.0f, 60.0f, 10.0f);
	EXPECT_TRUE(Buffer.DrawPolygon(wider.data(), 4, false));
	EXPECT_TRUE(Buffer.RowHasGap(540, 400, 512));

	// Two points are no polygon.
	EXPECT_FALSE(Buffer.DrawPolygon(square.data(), 2, true));
	EXPECT_EQ(Buffer.Polygons, 4);
}

TEST_F(SpanBufferTest, PolygonsAreClippedToTheFrustumAndTheClipPlane)
{
	// A floor reaching behind the eye and past the screen's edges covers the rows on its side of the
	// horizon, up to its far edge at row (1 - 50 / 5000) x 540 = 534.6.
	std::vector<vec3> floor = { vec3(-500, -5000, -50), vec3(5000, -5000, -50), vec3(5000, 5000, -50), vec3(-500, 5000, -50) };
	EXPECT_TRUE(Buffer.DrawPolygon(floor.data(), 4, true));
	EXPECT_FALSE(Buffer.RowHasGap(0, 0, 2048));
	EXPECT_FALSE(Buffer.RowHasGap(533, 0, 2048));
	EXPECT_TRUE(Buffer.RowHasGap(536, 0, 2048));
	EXPECT_TRUE(Buffer.RowHasGap(1079, 0, 2048));

	// Behind the clip plane x <= 150 nothing survives; a square crossing it is cut there.
	Buffer.Reset(LookDownX(), {}, vec4(-1.0f, 0.0f, 0.0f, 150.0f));
	std::vector<vec3> far = Square(200.0f, -50.0f, -50.0f, 50.0f, 50.0f);
	EXPECT_FALSE(Buffer.DrawPolygon(far.data(), 4, true));
	EXPECT_TRUE(Buffer.RowHasGap(540, 0, 2048));
	// A wall from x 100 to 200 at y = 100: the part up to x 150 maps to columns 1706..2048.
	std::vector<vec3> wall = { vec3(100, 100, -10), vec3(200, 100, -10), vec3(200, 100, 10), vec3(100, 100, 10) };
	EXPECT_TRUE(Buffer.DrawPolygon(wall.data(), 4, true));
	EXPECT_FALSE(Buffer.RowHasGap(540, 1710, 2048));
	EXPECT_TRUE(Buffer.RowHasGap(540, 1690, 1700));
}

// A square across one side of the screen covers the screen up to its edge there and to its own edges
// elsewhere, whether its far corners lie just past that side or far beyond it. At distance 100 the square
// spans columns 512..1536 and rows 270..810 on the sides it does not cross.
TEST_F(SpanBufferTest, ASquareAcrossAScreenEdgeCoversUpToThatEdge)
{
	struct Case
	{
		const char* Side;
		float Y0, Z0, Y1, Z1;
		int Column0, Column1, Row0, Row1;
	};
	const Case cases[] = {
		{ "left", -150.0f, -50.0f, 50.0f, 50.0f, 0, 1536, 270, 810 },
		{ "right", -50.0f, -50.0f, 150.0f, 50.0f, 512, 2048, 270, 810 },
		{ "top", -50.0f, -150.0f, 50.0f, 50.0f, 512, 1536, 0, 810 },
		{ "bottom", -50.0f, -50.0f, 50.0f, 150.0f, 512, 1536, 270, 1080 },
	};
	for (const Case& c : cases)
	{
		// Just past the side, and twenty screens beyond it.
		for (float reach : { 1.0f, 20.0f })
		{
			SCOPED_TRACE(std::string(c.Side) + " " + std::to_string(reach));
			auto far = [&](float v, bool crossing) { return crossing ? v * reach : v; };
			std::vector<vec3> square = Square(100.0f, far(c.Y0, c.Y0 < -100.0f), far(c.Z0, c.Z0 < -100.0f), far(c.Y1, c.Y1 > 100.0f),
				far(c.Z1, c.Z1 > 100.0f));
			Buffer.Reset(LookDownX(), {}, Everywhere);
			ASSERT_TRUE(Buffer.DrawPolygon(square.data(), 4, true));
			for (int row : { c.Row0 - 1, c.Row0, (c.Row0 + c.Row1) / 2, c.Row1 - 1, c.Row1 })
			{
				using Spans = std::vector<std::pair<int, int>>;
				Spans expected = { { -32768, 0 }, { 2048, 32767 } };
				if (row >= c.Row0 && row < c.Row1)
				{
					if (c.Column0 == 0)
						expected.front().second = c.Column1;
					else if (c.Column1 == 2048)
						expected.back().first = c.Column0;
					else
						expected.insert(expected.begin() + 1, { c.Column0, c.Column1 });
				}
				if (row >= 0 && row < SpanBuffer::Height)
				{
					EXPECT_EQ(SpansOf(Buffer, row), expected) << row;
				}
			}
		}
	}
}

TEST_F(SpanBufferTest, VisibleSpansAreTheNewlyCoveredPieces)
{
	std::vector<vec3> left = Square(100.0f, -50.0f, -50.0f, 0.0f, 50.0f);
	EXPECT_TRUE(Buffer.DrawPolygon(left.data(), 4, true));
	std::vector<vec3> square = Square(100.0f, -50.0f, -50.0f, 50.0f, 50.0f);
	Array<SpanPiece> pieces = Buffer.GetVisibleSpans(square.data(), 4);
	ASSERT_FALSE(pieces.empty());
	for (const SpanPiece& piece : pieces)
	{
		EXPECT_GE(piece.Start, 1024);
		EXPECT_LE(piece.End, 1536);
	}
	EXPECT_EQ(pieces.front().Row, 270);
	EXPECT_FALSE(Buffer.RowHasGap(540, 512, 1536));

	// Over covered columns nothing is new, and nothing changes.
	EXPECT_TRUE(Buffer.GetVisibleSpans(square.data(), 4).empty());
	EXPECT_TRUE(Buffer.GetVisibleSpans(square.data(), 2).empty());

	// The pieces, as windows of a new view, leave exactly those columns open.
	Buffer.Reset(LookDownX(), pieces, Everywhere);
	EXPECT_TRUE(Buffer.RowHasGap(540, 1024, 1536));
	EXPECT_FALSE(Buffer.RowHasGap(540, 512, 1024));
	EXPECT_FALSE(Buffer.RowHasGap(540, 1536, 2048));

	// Over two narrow squares (columns 717..819 and 1126..1229) a row's new pieces, each triangle's left to
	// right, are the three runs between them (the square's two triangles meet at column 1025).
	Buffer.Reset(LookDownX(), {}, Everywhere);
	for (auto [y0, y1] : { std::pair{ -30.0f, -20.0f }, std::pair{ 10.0f, 20.0f } })
	{
		std::vector<vec3> narrow = Square(100.0f, y0, -50.0f, y1, 50.0f);
		EXPECT_TRUE(Buffer.DrawPolygon(narrow.data(), 4, true));
	}
	std::vector<std::pair<int, int>> row540;
	for (const SpanPiece& piece : Buffer.GetVisibleSpans(square.data(), 4))
	{
		if (piece.Row == 540)
			row540.push_back({ piece.Start, piece.End });
	}
	EXPECT_EQ(row540, (std::vector<std::pair<int, int>>{ { 1025, 1126 }, { 1229, 1536 }, { 512, 717 }, { 819, 1025 } }));
}

TEST_F(SpanBufferTest, BoxVisibility)
{
	BoundingBox ahead(vec3(90, -10, -10), vec3(110, 10, 10));
	BoundingBox straddling(vec3(-10, -10, -10), vec3(10, 10, 10));
	BoundingBox behindEye(vec3(-200, -10, -10), vec3(-100, 10, 10));
	// Less than one column wide at this distance: 0.001 / 10000 x 1024.
	BoundingBox sliver(vec3(10000, 0.0f, -100), vec3(10000, 0.001f, 100));
	EXPECT_TRUE(Buffer.IsBoxVisible(ahead));
	EXPECT_TRUE(Buffer.IsBoxVisible(straddling));
	EXPECT_FALSE(Buffer.IsBoxVisible(behindEye));
	EXPECT_FALSE(Buffer.IsBoxVisible(sliver));

	std::vector<vec3> screen = Square(50.0f, -100.0f, -100.0f, 100.0f, 100.0f);
	EXPECT_TRUE(Buffer.DrawPolygon(screen.data(), 4, true));
	for (int row = 0; row < SpanBuffer::Height; row += 97)
		EXPECT_FALSE(Buffer.RowHasGap(row, 0, 2048)) << row;
	EXPECT_FALSE(Buffer.IsBoxVisible(ahead));
	// A box reaching behind the eye is accepted without projecting.
	EXPECT_TRUE(Buffer.IsBoxVisible(straddling));
}

namespace
{
	using Columns = std::bitset<SpanBuffer::Width>;

	// Repeatable numbers in [lo, hi].
	struct UniformFloats
	{
		uint32_t Seed;

		float operator()(float lo, float hi)
		{
			Seed = Seed * 1103515245u + 12345u;
			return lo + (hi - lo) * float((Seed >> 8) & 0xFFFF) / 65535.0f;
		}
	};

	// The screen columns a row's spans cover.
	Columns CoveredColumns(const SpanBuffer& buffer, int row)
	{
		Columns covered;
		for (const Span& s : buffer.GetRow(row))
		{
			int start = std::max(int(s.Start), 0), end = std::min(int(s.End), SpanBuffer::Width);
			if (start < end)
				covered |= (~Columns() >> (SpanBuffer::Width - (end - start))) << start;
		}
		return covered;
	}
}

// A polygon's answer and what it covers on a busy buffer follow from what it covers on an empty one: it is
// visible exactly when some of those columns are free, and covering adds exactly them. Random planar quads
// and triangles near and far, across the screen's edges, the eye's plane and the clip plane, at every
// occlusion; the quick answers for runs and for polygons behind nearer ones must never differ from that.
TEST_F(SpanBufferTest, APolygonOnABusyBufferAgreesWithItsCoverageOnAnEmptyOne)
{
	UniformFloats uniform{ 777 };
	for (const vec4& clipPlane : { Everywhere, vec4(-0.3f, 1.0f, 0.2f, 40.0f) })
	{
		SCOPED_TRACE(clipPlane.w);
		Buffer.Reset(LookDownX(), {}, clipPlane);
		SpanBuffer empty;
		std::vector<Columns> model(SpanBuffer::Height);
		int visible = 0, hidden = 0;
		std::vector<vec3> last;
		for (int step = 0; step < 400; step++)
		{
			// Nearest first, as a walk meets them, with a few near or behind the eye.
			float distance = step % 10 == 0 ? uniform(-20.0f, 20.0f) : 20.0f + float(step) * 4.0f + uniform(0.0f, 50.0f);
			vec3 center(distance, uniform(-1.2f, 1.2f) * std::abs(distance), uniform(-1.2f, 1.2f) * std::abs(distance));
			float size = uniform(0.02f, 0.3f) * std::max(std::abs(distance), 10.0f);
			vec3 u(uniform(-0.3f, 0.3f) * size, size, uniform(-0.3f, 0.3f) * size);
			vec3 v(uniform(-0.3f, 0.3f) * size, uniform(-0.3f, 0.3f) * size, size);
			std::vector<vec3> polygon = { center - u - v, center + u - v, center + u + v };
			if (step % 3 != 0)
				polygon.push_back(center - u + v);
			if (step % 2 == 1)
			{
				// The last polygon again a little farther and a column or row aside: hidden but for slivers
				// at its edges, where a rectangle cut too tight would go wrong.
				float k = 1.0f + uniform(0.0f, 0.01f);
				vec3 aside(0.0f, uniform(-0.003f, 0.003f), uniform(-0.003f, 0.003f));
				polygon = last;
				for (vec3& p : polygon)
					p = p * k + aside * std::abs(p.x);
			}
			last = polygon;
			bool occlude = step % 4 != 0;

			empty.Reset(LookDownX(), {}, clipPlane);
			empty.DrawPolygon(polygon.data(), int(polygon.size()), true);
			bool expected = false;
			std::vector<Columns> covers(SpanBuffer::Height);
			for (int row = 0; row < SpanBuffer::Height; row++)
			{
				covers[size_t(row)] = CoveredColumns(empty, row);
				expected = expected || (covers[size_t(row)] & ~model[size_t(row)]).any();
			}
			ASSERT_EQ(Buffer.DrawPolygon(polygon.data(), int(polygon.size()), occlude), expected) << step;
			(expected ? visible : hidden)++;
			if (!occlude)
				continue;
			for (int row = 0; row < SpanBuffer::Height; row++)
			{
				if (covers[size_t(row)].none())
					continue;
				model[size_t(row)] |= covers[size_t(row)];
				ASSERT_EQ(CoveredColumns(Buffer, row), model[size_t(row)]) << step << " row " << row;
			}
		}
		// Both kinds of answer were asked for, and the runs' answers agree with the spans everywhere.
		EXPECT_GT(visible, 40);
		EXPECT_GT(hidden, 40);
		for (int row = 0; row < SpanBuffer::Height; row++)
		{
			for (auto [x0, x1] : { std::pair{ 0, 2048 }, std::pair{ 0, 64 }, std::pair{ 63, 65 }, std::pair{ 100, 1900 }, std::pair{ 2000, 2048 } })
			{
				Columns run = (~Columns() >> (SpanBuffer::Width - (x1 - x0))) << x0;
				ASSERT_EQ(Buffer.RowHasGap(row, int16_t(x0), int16_t(x1)), (run & ~model[size_t(row)]).any()) << row << " " << x0;
			}
		}
	}
}

// A square behind a nearer one that covers all of it but its last column or row on one side is seen by that
// column or row, and one that stops short of it is hidden. (The near square covers columns 512..1535 and
// rows 270..809; a column or row counts once the edge reaches past its middle.)
TEST_F(SpanBufferTest, ASquareBehindAnotherShowsByItsLastColumnOrRow)
{
	struct Case
	{
		const char* Side;
		float Past;
		bool Visible;
	};
	const Case cases[] = {
		{ "right", 0.4f, false }, { "right", 0.6f, true }, { "left", 0.4f, false }, { "left", 0.6f, true },
		{ "bottom", 0.4f, false }, { "bottom", 0.6f, true }, { "top", 0.4f, false }, { "top", 0.6f, true },
	};
	const float d = 200.0f;
	// World y and z at distance d of a column and a row.
	auto y = [&](float column) { return (column / 1024.0f - 1.0f) * d; };
	auto z = [&](float row) { return (row / 540.0f - 1.0f) * d; };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Side) + " " + std::to_string(c.Past));
		for (bool occlude : { false, true })
		{
			Buffer.Reset(LookDownX(), {}, Everywhere);
			std::vector<vec3> nearer = Square(100.0f, -50.0f, -50.0f, 50.0f, 50.0f);
			ASSERT_TRUE(Buffer.DrawPolygon(nearer.data(), 4, true));
			float left = 522.0f, right = 1526.0f, top = 280.0f, bottom = 800.0f;
			std::string side = c.Side;
			if (side == "right")
				right = 1536.0f + c.Past;
			else if (side == "left")
				left = 512.0f - c.Past;
			else if (side == "bottom")
				bottom = 810.0f + c.Past;
			else
				top = 270.0f - c.Past;
			std::vector<vec3> farther = Square(d, y(left), z(top), y(right), z(bottom));
			EXPECT_EQ(Buffer.DrawPolygon(farther.data(), 4, occlude), c.Visible) << occlude;
		}
	}
}

// A convex polygon covers what the fan of its triangles covers, each drawn alone: rows at a time or
// triangle by triangle, on the screen or across its edges and the eye's plane, and a polygon whose screen
// outline is not convex (a broken one) covers only its triangles too.
TEST_F(SpanBufferTest, APolygonCoversWhatItsTrianglesCover)
{
	UniformFloats uniform{ 4242 };
	SpanBuffer fan;
	for (int step = 0; step < 120; step++)
	{
		// A circle's points at random angles, in a plane tilted at random, at distances from behind the eye
		// to far; every fifth polygon has two of its points exchanged, and some of an odd number of points
		// are drawn as a star (every second point), which turns the same way at every corner.
		int n = 3 + step % 6;
		float distance = step % 7 == 0 ? uniform(-5.0f, 5.0f) : uniform(20.0f, 400.0f);
		vec3 center(distance, uniform(-1.5f, 1.5f) * std::abs(distance), uniform(-1.5f, 1.5f) * std::abs(distance));
		// Every fourth reaches far past the screen's sides, beyond where corners are rasterised unclipped.
		float radius = uniform(0.05f, 1.0f) * std::max(std::abs(distance), 10.0f) * (step % 4 == 1 ? 12.0f : 1.0f);
		vec3 u(uniform(-0.5f, 0.5f), 1.0f, uniform(-0.5f, 0.5f)), v(uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f), 1.0f);
		std::vector<float> angles;
		for (int k = 0; k < n; k++)
			angles.push_back(uniform(0.0f, 6.2831853f));
		std::sort(angles.begin(), angles.end());
		std::vector<vec3> polygon;
		for (float a : angles)
			polygon.push_back(center + u * (radius * std::cos(a)) + v * (radius * std::sin(a)));
		if (step % 5 == 4 && n > 3)
			std::swap(polygon[0], polygon[2]);
		if (step % 5 == 2 && n % 2 == 1 && n > 3)
		{
			std::vector<vec3> star;
			for (int k = 0; k < n; k++)
				star.push_back(polygon[size_t(k * 2 % n)]);
			polygon = star;
		}

		Buffer.Reset(LookDownX(), {}, Everywhere);
		fan.Reset(LookDownX(), {}, Everywhere);
		bool whole = Buffer.DrawPolygon(polygon.data(), n, true);
		bool pieces = false;
		for (int k = 2; k < n; k++)
		{
			vec3 triangle[3] = { polygon[0], polygon[size_t(k - 1)], polygon[size_t(k)] };
			pieces = fan.DrawPolygon(triangle, 3, true) || pieces;
		}
		ASSERT_EQ(whole, pieces) << step;
		for (int row = 0; row < SpanBuffer::Height; row++)
			ASSERT_EQ(CoveredColumns(Buffer, row), CoveredColumns(fan, row)) << step << " row " << row;
	}
}

TEST(SpanBufferProbe, ScriptPrintsResultsAndSpans)
{
	TempFolder dir;
	std::string script = dir.Path("spans.txt");
	WriteTestFile(script, "cover 5 100 200\ncover 5 200 300\ntest 5 150 250\nspans 5\nreset 5 100 200\ntest 5 0 100\nspans 5\n");
	ProbeResult r = RunProbe(VE_PROBE_PATH, { "span-buffer", script });
	ASSERT_EQ(r.ExitCode, 0) << r.Err;
	EXPECT_EQ(OutputLines(r.Out), (std::vector<std::string>{ "true", "true", "false", "5 -32768 0", "5 100 300", "5 2048 32767", "false",
		"5 -32768 100", "5 200 32767" }));

	WriteTestFile(script, "cover 1080 0 1\n");
	ProbeResult bad = RunProbe(VE_PROBE_PATH, { "span-buffer", script });
	EXPECT_EQ(bad.ExitCode, 1);
	EXPECT_NE(bad.Err.find("row outside"), std::string::npos);
}
