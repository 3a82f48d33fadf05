/*
 * Drives the engine's GC with draw calls and compares what reaches the renderer, recorded as text.
 * A tile line holds the flags, the target x, y, width and height, the texture's u, v, width and
 * height, then red, green and blue, so order, clipping and colour can be checked exactly. The
 * constructor gives each test the same start, and Take empties the recorder, so it returns only
 * what was drawn since the last call. The last test puts a software canvas in the recorder's place
 * and reads pixels instead.
 */
#include "UObject/Extension/WindowTestSupport.h"

#include "Support/ErrorText.h"
#include "Support/CanvasWindowRenderer.h"
#include "Support/RecordingWindowRenderer.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Logger.h"

#include <cstdio>

namespace
{
	using Lines = std::vector<std::string>;

	// The engine's GC drawing into a recording renderer, with the test font and a 32 x 16 texture.
	struct GCTest : WindowTreeFixture
	{
		RecordingWindowRenderer Recorder;
		UGC* G = Eng->Extension.GC;
		UTexture* Tex = MakeWindowTestTexture("T", 32, 16);
		UFont* Font = MakeWindowTestFont("F");

		GCTest()
		{
			WindowSystem::SetWindowRenderer(&Recorder);
			SetViewport(800, 600);
			G->SetClipRect(0, 0, 800, 600);
			G->SetStyle(1);
			G->EnableSmoothing(false);
			G->SetTileColor(Color(255, 255, 255, 255));
			G->SetFont(Font);
		}
		// The destructor body runs before the members are destroyed, so the window system has let
		// go of Recorder by the time it dies.
		~GCTest() override { WindowSystem::SetWindowRenderer(nullptr); }

		Lines Take()
		{
			Lines lines;
			lines.swap(Recorder.Lines);
			return lines;
		}

		// Cuts both measures to whole numbers, so that "11 20" in a table stands for width 11 and
		// height 20.
		std::string Extent(float width, const std::string& text)
		{
			float w = 0, h = 0;
			G->GetTextExtent(width, w, h, text);
			return std::to_string(int(w)) + " " + std::to_string(int(h));
		}
	};
}

TEST_F(GCTest, StylesSetTheFlagsOfTilesAndText)
{
	struct Case
	{
		uint8_t Style;
		bool Smoothed;
		uint32_t Draw, Text;
	};
	// Rows without smoothing carry 2048 in the draw flags and rows with it do not. Text ignores
	// both style and smoothing here and stays at 2050, which is 2048 | 2.
	const Case cases[] = {
		{ 1, false, 2048, 2050 },
		{ 2, true, 2, 2050 },
		{ 3, true, 4, 2050 },
		{ 4, false, 64 | 2048, 2050 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.Style));
		G->SetStyle(c.Style);
		G->EnableSmoothing(c.Smoothed);
		EXPECT_EQ(G->GetDrawPolyFlags(), c.Draw);
		EXPECT_EQ(G->GetTextPolyFlags(), c.Text);
	}
	// Carries on from the last row, style 4 without smoothing. Translucent text turns the 2 into
	// 64, giving 2048 | 64 = 2112; with modulation off the result is 2048 | 4 = 2052.
	G->EnableTranslucentText(true);
	EXPECT_EQ(G->GetTextPolyFlags(), 2112u);
	G->EnableModulation(false);
	EXPECT_EQ(G->GetTextPolyFlags(), 2052u);
	G->EnableMasking(true);
	G->EnableModulation(true);
	G->EnableTranslucency(true);
	G->EnableSmoothing(true);
	// The three switches together give 2 | 4 | 64 = 70, smoothing removes 2048, and PolyFlags is
	// or-ed on top.
	G->PolyFlags() = 0x100;
	EXPECT_EQ(G->GetDrawPolyFlags(), 0x100u | 70u);

	// Style 0 stops drawing and keeps the four flags; above 4 only Style changes.
	G->SetStyle(0);
	EXPECT_FALSE(G->IsDrawingEnabled());
	EXPECT_TRUE(G->IsMaskingEnabled() && G->IsModulationEnabled() && G->IsTranslucencyEnabled());
	// Unlike the switches, the 0x100 set above is wiped by SetStyle(0).
	EXPECT_EQ(G->PolyFlags(), 0);
	G->DrawIcon(0, 0, Tex);
	EXPECT_EQ(Take(), Lines{});
	G->SetStyle(7);
	EXPECT_EQ(G->GetStyle(), 7);
	EXPECT_FALSE(G->IsDrawingEnabled());
}

TEST_F(GCTest, TilesAreClippedWithTheirTextureCoordinates)
{
	struct Case
	{
		const char* What;
		std::function<void()> Draw;
		Lines Tiles;
	};
	// At scale 2 the icon at 10, 20 with origin 100, 50 lands at (10 + 100) * 2 = 220 and (20 +
	// 50) * 2 = 140. Clipping cuts the texture in proportion: a height of 16 cut to 8 keeps 8 of
	// 16 texel rows. A box is drawn as top, bottom, left and right; with thickness 2 the bottom
	// starts at 6 - 2 = 4 and the right side at 10 - 2 = 8.
	std::vector<Case> cases = {
		{ "icon at scale 2 with origin", [&] { SetViewport(1600, 1200); G->DrawOffsetX = 100; G->DrawOffsetY = 50; G->SetClipRect(0, 0, 1600, 1200); G->DrawIcon(10, 20, Tex); },
			{ "tile 2048 220 140 64 32 0 0 32 16 255 255 255" } },
		{ "inside with touching edges", [&] { G->SetClipRect(0, 0, 32, 16); G->DrawIcon(0, 0, Tex); }, { "tile 2048 0 0 32 16 0 0 32 16 255 255 255" } },
		{ "half outside on the left", [&] { G->SetClipRect(16, 0, 800, 600); G->DrawIcon(0, 0, Tex); }, { "tile 2048 16 0 16 16 16 0 16 16 255 255 255" } },
		{ "stretched and clipped below", [&] { G->SetClipRect(0, 0, 800, 8); G->DrawStretchedTexture(0, 0, 64, 16, 0, 0, 32, 16, Tex); },
			{ "tile 2048 0 0 64 8 0 0 32 8 255 255 255" } },
		{ "empty destination", [&] { G->DrawTexture(5, 5, 0, 10, 0, 0, Tex); }, {} },
		{ "NaN destination", [&] { G->DrawTexture(std::nanf(""), 5, 10, 10, 0, 0, Tex); }, {} },
		{ "infinite size", [&] { G->DrawTexture(0, 0, INFINITY, 10, 0, 0, Tex); }, {} },
		{ "no overlap after a push", [&] { G->PushClipRect(900, 900, 1000, 1000); G->DrawIcon(0, 0, Tex); G->PopClipRect(); }, {} },
		{ "box of thickness 2, origin ignored", [&] { G->SetTileColor(Color(10, 20, 30, 0)); G->DrawBox(0, 0, 10, 6, 99, 99, 2, Tex); },
			{ "tile 2048 0 0 10 2 0 0 32 16 10 20 30", "tile 2048 0 4 10 2 0 0 32 16 10 20 30", "tile 2048 0 0 2 6 0 0 32 16 10 20 30",
				"tile 2048 8 0 2 6 0 0 32 16 10 20 30" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		// A case may leave its own viewport, origin, clip rectangle or colour behind, so all of
		// them are set again before each one.
		SetViewport(800, 600);
		G->DrawOffsetX = G->DrawOffsetY = 0;
		G->SetClipRect(0, 0, 800, 600);
		G->SetTileColor(Color(255, 255, 255, 255));
		c.Draw();
		EXPECT_EQ(Take(), c.Tiles);
	}

	// Pushes intersect and pops restore; a pop without a push keeps the rectangle.
	G->SetClipRect(0, 0, 100, 100);
	// The pushed right edge of 200 is cut to the outer 100, while the bottom of 80 lies inside and
	// stays.
	G->PushClipRect(50, 50, 200, 80);
	EXPECT_EQ(std::vector<float>({ G->ClipRect.Left, G->ClipRect.Top, G->ClipRect.Right, G->ClipRect.Bottom }), std::vector<float>({ 50, 50, 100, 80 }));
	G->PopClipRect();
	G->PopClipRect();
	EXPECT_EQ(G->ClipRect.Right, 100.0f);
}

TEST_F(GCTest, BordersDrawTheCentreThenCornersThenEdges)
{
	UTexture* corner = MakeWindowTestTexture("Corner", 4, 4);
	UTexture* edge = MakeWindowTestTexture("Edge", 2, 2);
	UTexture* centre = MakeWindowTestTexture("Centre", 8, 8);
	// Slots 0 to 3 hold the corners, 4 to 7 the edges and 8 the centre.
	UObject* const nine[9] = { corner, corner, corner, corner, edge, edge, edge, edge, centre };
	G->DrawBorders(0, 0, 20, 12, 0, 0, 0, 0, nine);
	// Corners of 4 leave 20 - 8 = 12 by 12 - 8 = 4 for the centre, onto which the whole 8 x 8
	// texture is stretched. Edges keep their thickness of 2 and fill the gap between corners: the
	// right one starts at 20 - 2 = 18, the lower one at 12 - 2 = 10.
	Lines expected = { "tile 2048 4 4 12 4 0 0 8 8 255 255 255", "tile 2048 0 0 4 4 0 0 4 4 255 255 255", "tile 2048 16 0 4 4 0 0 4 4 255 255 255",
		"tile 2048 0 8 4 4 0 0 4 4 255 255 255", "tile 2048 16 8 4 4 0 0 4 4 255 255 255", "tile 2048 0 4 2 4 0 0 2 2 255 255 255",
		"tile 2048 18 4 2 4 0 0 2 2 255 255 255", "tile 2048 4 0 12 2 0 0 2 2 255 255 255", "tile 2048 4 10 12 2 0 0 2 2 255 255 255" };
	EXPECT_EQ(Take(), expected);

	// Edges alone span the whole sides; a margin is reported once and ignored.
	UObject* const edges[9] = { nullptr, nullptr, nullptr, nullptr, edge, edge, edge, edge, nullptr };
	std::vector<std::string> logged;
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { logged.push_back(line.Text); };
	G->DrawBorders(0, 0, 20, 12, 1, 0, 0, 0, edges);
	G->DrawBorders(0, 0, 20, 12, 1, 0, 0, 0, edges);
	// The callback holds a reference to the local vector, so it must be gone before the test ends.
	Logger::Get().LineCallback = nullptr;
	Lines sides = Take();
	// Two calls with four edges each; the null corners and centre draw nothing.
	ASSERT_EQ(sides.size(), 8u);
	EXPECT_EQ(sides[0], "tile 2048 0 0 2 12 0 0 2 2 255 255 255");
	EXPECT_EQ(sides[2], "tile 2048 0 0 20 2 0 0 2 2 255 255 255");
	EXPECT_EQ(std::count(logged.begin(), logged.end(), "Unimplemented: GC.DrawBorders"), 1);

	// Searching backwards from position 0 can match only at the start, which makes this a prefix
	// test.
	EXPECT_EQ(FirstErrorLine([&] { G->SetNormalFont(Tex); }).rfind("Could not cast object T", 0), 0u);
	G->SetFont(nullptr);
	// Both start out non-null, so the nulls below prove that GetFonts wrote to them.
	UObject *normal = Tex, *bold = Tex;
	G->GetFonts(normal, bold);
	EXPECT_EQ(normal, nullptr);
	EXPECT_EQ(bold, nullptr);
	EXPECT_EQ(G->PushGC(), 0);
}

TEST_F(GCTest, TextExtentsMatchTheDrawnLines)
{
	struct Case
	{
		const char* Text;
		float Width;
		bool Wrap;
		const char* Extent;
	};
	// A letter is 5 wide, a space 3, a row 10 high, and the width is one more than the sum: "ab
	// cd" unwrapped is 4 * 5 + 3 + 1 = 24. At 15 the space still fits the first row and counts,
	// giving 14; at 12 it does not, giving 11. A final line break adds no row, "|n" breaks like
	// "\n", and the codes "|&" and "|p" take no width. A width of 0 means no limit.
	const Case cases[] = {
		{ "ab cd", 12, true, "11 20" },
		{ "ab cd", 15, true, "14 20" },
		{ "ab cd", 12, false, "24 10" },
		{ "ab|ncd", 12, true, "11 20" },
		{ "ab\n\ncd", 12, true, "11 30" },
		{ "ab\n", 12, true, "11 10" },
		{ "\n", 12, true, "1 10" },
		{ "", 12, true, "1 0" },
		{ "abcd", 12, true, "21 20" },
		{ "abcd", 0, true, "21 10" },
		{ "|&load", 100, true, "21 10" },
		{ "|pxy |p", 100, true, "14 10" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		G->EnableWordWrap(c.Wrap);
		EXPECT_EQ(Extent(c.Width, c.Text), c.Extent);
		// Drawing the same text fills the measured box: its widest line and its last line reach its edges.
		G->DrawText(0, 0, c.Width > 0 ? c.Width : 1000000, 100, c.Text);
		float right = 0, bottom = 0;
		for (const std::string& tile : Take())
		{
			float x, y, w, h;
			// The flags are matched but not stored, so sscanf counts four values, not five.
			ASSERT_EQ(std::sscanf(tile.c_str(), "tile %*u %f %f %f %f", &x, &y, &w, &h), 4) << tile;
			right = std::max(right, x + w);
			bottom = std::max(bottom, y + h);
		}
		// Text without glyphs draws no tiles, which leaves nothing to compare.
		if (bottom > 0)
		{
			// The tiles end one unit short of the reported width: "ab" ends at 10 and is measured
			// as 11.
			EXPECT_EQ(std::to_string(int(right) + 1) + " " + std::to_string(int(bottom)), c.Extent);
		}
	}
	EXPECT_EQ(G->GetFontHeight(), 8.0f);
	G->normalFont() = nullptr;
	EXPECT_EQ(Extent(12, "ab"), "0 0");
	EXPECT_EQ(G->GetFontHeight(), 0.0f);
}

TEST_F(GCTest, TextCodesAlignmentsAndPositions)
{
	G->EnableWordWrap(true);
	G->DrawText(0, 0, 100, 20, "|p4warning");
	Lines tiles = Take();
	// The code and its digit are swallowed, leaving one tile for each of the seven letters.
	ASSERT_EQ(tiles.size(), 7u);
	for (const std::string& tile : tiles)
		EXPECT_EQ(tile.substr(tile.size() - 9), "255 255 0") << tile;
	// Digits 8 and 9 name no colour: the code goes and the text colour stays.
	G->SetTextColor(Color(0, 0, 255, 255));
	G->DrawText(0, 0, 100, 20, "|p9x");
	EXPECT_EQ(Take(), Lines{ "tile 2050 0 0 5 10 55 10 5 10 0 0 255" });

	struct Case
	{
		uint8_t HAlign, VAlign;
		float Height;
		const char* FirstTile;
	};
	// "ab " (width 13) and "cd" in a box 16 wide with word wrap at 16: the first glyph of each case.
	const Case cases[] = {
		{ 1, 0, 25, "tile 2050 2 0 5 10" },
		{ 2, 0, 25, "tile 2050 3 0 5 10" },
		{ 0, 1, 25, "tile 2050 0 2.5 5 10" },
		{ 0, 2, 25, "tile 2050 0 5 5 10" },
		{ 5, 0, 25, "tile 2050 0 0 5 10" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.HAlign) + " " + std::to_string(c.VAlign));
		G->SetAlignments(c.HAlign, c.VAlign);
		G->DrawText(0, 0, 16, c.Height, "ab cd");
		Lines drawn = Take();
		ASSERT_FALSE(drawn.empty());
		EXPECT_EQ(drawn[0].substr(0, std::string(c.FirstTile).size()), c.FirstTile);
	}
	// An unknown vertical alignment draws nothing, whereas the unknown horizontal one above still
	// did.
	G->SetAlignments(0, 5);
	G->DrawText(0, 0, 16, 25, "ab cd");
	EXPECT_EQ(Take(), Lines{});
}

TEST_F(GCTest, ABorderedBoxOnTheSoftwareCanvas)
{
	CanvasWindowRenderer canvas(40, 30);
	WindowSystem::SetWindowRenderer(&canvas);
	UTexture* corner = MakeWindowTestTexture("Corner", 4, 4);
	UTexture* edge = MakeWindowTestTexture("Edge", 2, 2);
	UTexture* centre = MakeWindowTestTexture("Centre", 1, 1);
	UObject* const nine[9] = { corner, corner, corner, corner, edge, edge, edge, edge, centre };
	G->SetClipRect(0, 0, 40, 30);
	G->DrawBorders(2, 2, 30, 20, 0, 0, 0, 0, nine);
	// The picture is written for viewing only; the checks read the canvas itself.
	canvas.WritePPM(::testing::TempDir() + "GCBox.ppm");
	const std::vector<uint32_t>& pixels = canvas.Canvas.GetPixels();
	// Pixels lie row by row, 40 to a row; the mask drops the top byte so that only the colour is
	// compared.
	auto at = [&](int x, int y) { return pixels[size_t(y) * 40 + size_t(x)] & 0xffffffu; };
	// Texel (u, v) of the test textures is palette entry (u + v) % 4 + 1: red, green, blue, white; the
	// bottom-right corner ends on texel (3, 3).
	EXPECT_EQ(at(2, 2), 0xff0000u);
	EXPECT_EQ(at(3, 2), 0x00ff00u);
	// The box ends at 2 + 30 - 1 = 31 and 2 + 20 - 1 = 21. Texel (3, 3) there has entry (3 + 3) %
	// 4 + 1 = 3, blue.
	EXPECT_EQ(at(31, 21), 0x0000ffu);
	// The 1 x 1 centre is stretched over the middle in red; outside the box nothing is drawn.
	EXPECT_EQ(at(15, 12), 0xff0000u);
	EXPECT_EQ(at(35, 12), 0x000000u);
	EXPECT_EQ(at(15, 25), 0x000000u);
}
