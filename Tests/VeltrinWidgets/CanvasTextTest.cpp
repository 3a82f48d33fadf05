// Canvas text: font groups from the resource loader, sub-pixel glyph textures, the space and
// language fallbacks, the metrics, measuring and the hit test, and the font cache.
#include "TrueTypeTestFont.h"

#include "Support/FakeDisplayWindow.h"
#include "Support/MemoryResources.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/CanvasFont.h"
#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
	// A software canvas that counts the textures it makes and opens the text internals.
	class TextCanvas : public BitmapCanvas
	{
	public:
		using Canvas::FontCache;
		using Canvas::GetFontGroup;
		using Canvas::Language;

		std::unique_ptr<CanvasTexture> CreateTexture(int width, int height, const void* pixels, ImageFormat format) override
		{
			Textures++;
			return BitmapCanvas::CreateTexture(width, height, pixels, format);
		}

		int Textures = 0;
	};

	// The test font at 10 pixels per em: 'A' (glyph 2) is a 5-pixel square with an advance of
	// 6 pixels; the space advances 2.5 pixels, drawn as 3. Ascent 9, descent 2.5, line gap 0.9.
	std::vector<uint8_t> TestFont(uint16_t advanceOfA = 600)
	{
		TestFontBuilder builder;
		builder.SetMetrics({ { 500, 50 }, { 250, 0 }, { advanceOfA, 0 } });
		return builder.Build();
	}

	// A font that maps only 'B' (to its square).
	std::vector<uint8_t> FontWithB()
	{
		TestFontBuilder builder;
		builder.SetCMap({ { 3, 1, EncodeCMapFormat4({ { 0x42, 0x42, (uint16_t)(2 - 0x42), {} } }) } });
		builder.SetMetrics({ { 500, 50 }, { 250, 0 }, { 800, 0 } });
		return builder.Build();
	}

	class CanvasTextTest : public MemoryResourcesTest
	{
	protected:
		void Attach(TextCanvas& canvas, FakeDisplayWindow& window)
		{
			canvas.Attach(&window);
			canvas.Begin(Colorf(1.0f, 1.0f, 1.0f, 1.0f));
		}

		FakeDisplayWindow Window{ 32, 32, 1.0 };
		TextCanvas Canvas;
		std::shared_ptr<Font> TenPixels = Font::Create("Test", 10.0);
	};
}

TEST(CanvasTextFilter, SpreadsCoverageOverTheThreeChannels)
{
	GlyphBitmap bitmap;
	bitmap.width = 4;
	bitmap.height = 2;
	bitmap.coverage.reset(new uint8_t[8]{ 255, 0, 0, 255, 0, 0, 0, 0 });
	int width = 0;
	std::vector<uint32_t> pixels = CanvasFont::FilterCoverage(bitmap, width);
	EXPECT_EQ(width, 2);
	// R = (d + 2e + f + 2) >> 2, G = (e + 2f + h + 2) >> 2, B = (f + 2h + m + 2) >> 2; the
	// second pixel's B reaches past the row.
	EXPECT_EQ(pixels, (std::vector<uint32_t>{ 0xFF804040, 0xFF804000, 0x00000000, 0x00000000 }));

	GlyphBitmap empty;
	EXPECT_TRUE(CanvasFont::FilterCoverage(empty, width).empty());
	EXPECT_EQ(width, 0);
}

TEST_F(CanvasTextTest, MeasuresWithWholePixelAdvancesAndTheSpaceForUnmappedCharacters)
{
	Loader->AddFont("Test", { TestFont(), "" });
	Attach(Canvas, Window);
	struct Case
	{
		const char* text;
		double width;
	} cases[] = { { "", 0 }, { "A", 6 }, { "AA A", 21 }, { "zzz", 9 }, { "\xC3\xA9", 3 }, { "\xFF" "A", 9 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.text);
		Rect box = Canvas.MeasureText(TenPixels, c.text);
		EXPECT_EQ(box.x, 0.0);
		EXPECT_EQ(box.y, 0.0);
		EXPECT_DOUBLE_EQ(box.width, c.width);
		EXPECT_DOUBLE_EQ(box.height, 9.0 + 2.5 + 0.9);
	}

	FontMetrics metrics = Canvas.GetFontMetrics(TenPixels);
	EXPECT_DOUBLE_EQ(metrics.Ascent, 9.0);
	EXPECT_DOUBLE_EQ(metrics.Descent, 2.5);
	EXPECT_DOUBLE_EQ(metrics.ExternalLeading, 0.9);
	EXPECT_DOUBLE_EQ(metrics.Height, 11.5);
	TextLineBox line = Canvas.GetLineBaseline(TenPixels);
	EXPECT_DOUBLE_EQ(line.Top, 0.0);
	EXPECT_DOUBLE_EQ(line.Baseline, 9.45);
	EXPECT_DOUBLE_EQ(line.Bottom, 12.4);
}

TEST_F(CanvasTextTest, BuildsGroupsPerDpiScale)
{
	Loader->AddFont("Test", { TestFont(), "" });
	Attach(Canvas, Window);
	EXPECT_DOUBLE_EQ(Canvas.MeasureText(TenPixels, "A ").width, 9.0);

	// At scale 2 the group is built for 20 pixels: 'A' advances 12, the space 5 (5 thirds
	// of 15 rounded up), so the line is 8.5 units, not the 9 / 2 of the old group.
	Window.DpiScale = 2.0;
	Canvas.Begin(Colorf());
	EXPECT_DOUBLE_EQ(Canvas.MeasureText(TenPixels, "A ").width, 8.5);
	EXPECT_EQ(Canvas.FontCache.size(), 2u);
	EXPECT_DOUBLE_EQ(Canvas.GetFontGroup(TenPixels)->Height, 20.0);
	EXPECT_DOUBLE_EQ(Canvas.GetFontMetrics(TenPixels).Ascent, 9.0);

	// A height whose pixel size is a half rounds away from zero.
	EXPECT_DOUBLE_EQ(Canvas.GetFontGroup(Font::Create("Test", 10.25))->Height, 21.0);
}

TEST_F(CanvasTextTest, HitTestsByteOffsets)
{
	Loader->AddFont("Test", { TestFont(), "" });
	Attach(Canvas, Window);
	const std::string text = "A\xC3\xA9" "A"; // A (6), an unmapped two-byte character (3), A (6)
	struct Case
	{
		double x;
		int index;
	} cases[] = { { 0, 0 }, { 3, 0 }, { 3.01, 1 }, { 7.5, 1 }, { 7.51, 3 }, { 12, 3 }, { 12.01, 4 }, { 100, 4 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.x);
		EXPECT_EQ(Canvas.GetCharacterIndex(TenPixels, text, c.x), c.index);
	}
	EXPECT_EQ(Canvas.GetCharacterIndex(TenPixels, "", 5), 0);

	Window.DpiScale = 2.0;
	Canvas.Begin(Colorf());
	EXPECT_EQ(Canvas.GetCharacterIndex(TenPixels, text, 3.01), 1); // A is 12 pixels, 6 units
}

TEST_F(CanvasTextTest, DrawsGlyphTexturesOnThePixelGridAndMakesEachOnce)
{
	Loader->AddFont("Test", { TestFont(), "" });
	Attach(Canvas, Window);
	int before = Canvas.Textures;
	Canvas.SetOrigin(Point(1.0, 0.0));
	Canvas.DrawText(TenPixels, Point(1.0, 10.0), "A A", Colorf(0.0f, 0.0f, 0.0f, 1.0f));
	EXPECT_EQ(Canvas.Textures - before, 2) << "one texture for A, one for the space";
	Canvas.DrawTextInBox(TenPixels, Point(1.0, 25.0), Rect(0, 0, 1, 1), "AA", Colorf(0.0f, 0.0f, 0.0f, 1.0f));
	EXPECT_EQ(Canvas.Textures - before, 2);
	Canvas.End();

	// The square covers pixels 2..6 from the pen at x = 2 and rows 5..9 above the baseline 10;
	// the second A starts 6 + 3 pixels later. The filter gives the columns at its left and right
	// edges part of their channels only.
	auto pixel = [&](int x, int y) { return Window.Presented[size_t(y) * 32 + size_t(x)] & 0xFFFFFF; };
	EXPECT_EQ(pixel(2, 7), 0x800000u);
	EXPECT_EQ(pixel(6, 7), 0x000080u);
	for (int x : { 3, 5, 12, 14 })
	{
		SCOPED_TRACE(x);
		EXPECT_EQ(pixel(x, 5), 0x000000u);
		EXPECT_EQ(pixel(x, 9), 0x000000u);
		EXPECT_EQ(pixel(x, 10), 0xFFFFFFu);
		EXPECT_EQ(pixel(x, 4), 0xFFFFFFu);
	}
	EXPECT_EQ(pixel(1, 7), 0xFFFFFFu);
	EXPECT_EQ(pixel(9, 7), 0xFFFFFFu);
	EXPECT_EQ(pixel(4, 22), 0x000000u); // the boxed line
}

TEST_F(CanvasTextTest, PlacesGlyphTexturesByWholePixelsFromThePen)
{
	// Squares 300 units wide from the given left edge, at 10 pixels (0.03 thirds per unit). The
	// bitmap always holds the pen, so only edges left of it move the texture, which starts at
	// the first whole pixel at or right of the bitmap's edge: (left in thirds + 2) / 3 rounded
	// down, -1 for -3 and -4 thirds, -2 for -6.
	struct Case
	{
		int left;
		double xOffset;
	} cases[] = { { 0, 0 }, { 70, 0 }, { -10, 0 }, { -100, -1 }, { -130, -1 }, { -140, -1 }, { -200, -2 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.left);
		TestFontBuilder builder;
		builder.SetGlyphs({ {}, {}, EncodeSimpleGlyph({ { { c.left, 0 }, { c.left, 500 }, { c.left + 300, 500 }, { c.left + 300, 0 } } }) });
		Loader->AddFont(std::to_string(c.left), { builder.Build(), "" });
		auto font = Font::Create(std::to_string(c.left), 10.0);
		CanvasGlyph* glyph = Canvas.GetFontGroup(font)->GetGlyph(&Canvas, 'A', nullptr);
		ASSERT_NE(glyph, nullptr);
		EXPECT_EQ(glyph->XOffset, c.xOffset);
		EXPECT_EQ(glyph->YOffset, -5.0);
		EXPECT_EQ(glyph->Advance, 6.0);
	}
}

TEST_F(CanvasTextTest, PrefersTheFontsOfTheCanvasLanguage)
{
	Loader->AddFont("Test", { TestFont(900), "ka" });
	Loader->AddFont("Test", { TestFont(600), "" });
	Loader->AddFont("Test", { FontWithB(), "hy" });
	Attach(Canvas, Window);
	EXPECT_DOUBLE_EQ(Canvas.MeasureText(TenPixels, "A").width, 9.0) << "no language: every font in order";

	TextCanvas other;
	other.Language = "hy";
	FakeDisplayWindow otherWindow(32, 32, 1.0);
	Attach(other, otherWindow);
	EXPECT_DOUBLE_EQ(other.MeasureText(TenPixels, "A").width, 6.0) << "the language's fonts and those for any";
	EXPECT_DOUBLE_EQ(other.MeasureText(TenPixels, "B").width, 8.0);
	other.Language = "de";
	EXPECT_DOUBLE_EQ(other.MeasureText(TenPixels, "B").width, 8.0) << "second pass: every font";

	// Each canvas builds its own group and its own textures.
	EXPECT_NE(Canvas.GetFontGroup(TenPixels), other.GetFontGroup(TenPixels));
	EXPECT_EQ(Canvas.GetFontGroup(TenPixels)->Fonts.size(), 3u);
	EXPECT_EQ(Canvas.GetFontGroup(TenPixels)->Fonts[2].Language, "hy");
}

TEST_F(CanvasTextTest, DrawsAGlyphThatFailedOnceAsTheSpace)
{
	TestFontBuilder builder;
	builder.SetGlyphs({ EncodeSimpleGlyph({ { { 0, 0 }, { 0, 500 }, { 500, 0 } } }), {}, { 0x00, 0x01, 0x00 } }); // 'A' is cut short
	Loader->AddFont("Test", { builder.Build(), "" });
	Attach(Canvas, Window);
	EXPECT_THROW(Canvas.MeasureText(TenPixels, "A"), std::runtime_error);
	EXPECT_DOUBLE_EQ(Canvas.MeasureText(TenPixels, "AA").width, 6.0);
	EXPECT_NO_THROW(Canvas.DrawText(TenPixels, Point(0, 10), "A", Colorf()));
}

TEST_F(CanvasTextTest, RetriesAGroupWhoseFontsFailedToLoad)
{
	Loader->AddFont("Test", { { 1, 2, 3 }, "" });
	Attach(Canvas, Window);
	EXPECT_THROW(Canvas.MeasureText(TenPixels, "A"), std::runtime_error);
	ASSERT_EQ(Canvas.FontCache.size(), 1u);
	EXPECT_EQ(Canvas.FontCache.begin()->second, nullptr);

	auto loader = std::make_unique<MemoryResourceLoader>();
	loader->AddFont("Test", { TestFont(), "" });
	ResourceLoader::Set(std::move(loader));
	EXPECT_DOUBLE_EQ(Canvas.MeasureText(TenPixels, "A").width, 6.0);

	EXPECT_THROW(Canvas.MeasureText(nullptr, "A"), std::runtime_error);
}

TEST_F(CanvasTextTest, DrawsNothingWithoutFontsOrSpace)
{
	Attach(Canvas, Window);
	EXPECT_EQ(Canvas.MeasureText(Font::Create("Nothing", 10.0), "AB").width, 0.0);
	EXPECT_EQ(Canvas.GetFontMetrics(Font::Create("Nothing", 10.0)).Height, 0.0);
	EXPECT_EQ(Canvas.GetCharacterIndex(Font::Create("Nothing", 10.0), "AB", 0.5), 2);

	// A font without a space glyph: unmapped characters take no room.
	TestFontBuilder builder;
	builder.SetCMap({ { 3, 1, EncodeCMapFormat4({ { 0x41, 0x41, (uint16_t)(2 - 0x41), {} } }) } });
	Loader->AddFont("NoSpace", { builder.Build(), "" });
	int before = Canvas.Textures;
	Canvas.DrawText(Font::Create("NoSpace", 10.0), Point(0, 10), "zz", Colorf());
	EXPECT_EQ(Canvas.Textures, before);
	EXPECT_EQ(Canvas.MeasureText(Font::Create("NoSpace", 10.0), "zAz").width, 6.0);
}

namespace
{
	bool NotoInstalled()
	{
		for (const auto& file : NotoFontResourceLoader::FontFiles)
		{
			if (!std::filesystem::exists(std::string(NotoFontResourceLoader::DefaultFolder) + "/" + file.FileName))
				return false;
		}
		return true;
	}
}

TEST(CanvasTextNoto, FallsBackToTheArmenianAndGeorgianFaces)
{
	if (!NotoInstalled())
		GTEST_SKIP() << "the Noto fonts are not installed";
	ResourceLoader::Set(std::make_unique<NotoFontResourceLoader>());
	FakeDisplayWindow window(32, 32, 1.0);
	TextCanvas canvas;
	canvas.Attach(&window);
	auto font = Font::Create("Any", 16.0);
	double space = canvas.MeasureText(font, " ").width;
	for (const char* text : { "A", "\xD4\xB1" /* Armenian Ayb */, "\xE1\x83\x90" /* Georgian an */ })
	{
		SCOPED_TRACE(text);
		EXPECT_GT(canvas.MeasureText(font, text).width, space);
	}
	EXPECT_EQ(canvas.MeasureText(font, "\xE4\xB8\xAD").width, space) << "no face has CJK: the space";
	EXPECT_EQ(canvas.GetFontGroup(font)->Fonts.size(), 3u);
	ResourceLoader::Set(nullptr);
}

TEST(CanvasTextNoto, ProbeDrawsAndMeasuresALine)
{
	if (!NotoInstalled())
		GTEST_SKIP() << "the Noto fonts are not installed";
	TempFolder folder;
	std::string out = folder.Path("text.ppm");
	ProbeResult measured = RunProbe(VE_PROBE_PATH, { "canvas-measure", NotoFontResourceLoader::DefaultFolder, "Hello", "16" });
	ASSERT_EQ(measured.ExitCode, 0) << measured.Err;
	double width = 0, height = 0, baseline = 0;
	std::istringstream(measured.Out) >> width >> height >> baseline;
	EXPECT_GT(width, 30.0);
	EXPECT_NEAR(height, 21.792, 0.001); // win ascent and descent of Noto Sans at 16 px
	EXPECT_GT(baseline, 15.0);

	ProbeResult drawn = RunProbe(VE_PROBE_PATH, { "canvas-text", NotoFontResourceLoader::DefaultFolder, "Hello", "16", out });
	ASSERT_EQ(drawn.ExitCode, 0) << drawn.Err;
	std::ifstream file(out, std::ios::binary);
	std::string magic;
	int w = 0, h = 0, depth = 0;
	file >> magic >> w >> h >> depth;
	file.get();
	std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	EXPECT_EQ(magic, "P6");
	EXPECT_EQ(w, (int)std::ceil(width + 8));
	EXPECT_EQ(h, (int)std::ceil(height + 8));
	ASSERT_EQ(rgb.size(), size_t(w) * size_t(h) * 3);
	size_t dark = 0;
	for (uint8_t v : rgb)
		dark += v < 128;
	EXPECT_GT(dark, 100u);
	EXPECT_EQ(rgb[0], 255) << "white margin";

	ProbeResult bad = RunProbe(VE_PROBE_PATH, { "canvas-text", "/nonexistent", "Hello", "16", out });
	EXPECT_EQ(bad.ExitCode, 1);
	EXPECT_NE(bad.Err.find("Could not load noto/notosans-regular.ttf"), std::string::npos) << bad.Err;
}
