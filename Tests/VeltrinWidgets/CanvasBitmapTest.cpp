#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "Support/FakeDisplayWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
	const Colorf White(1.0f, 1.0f, 1.0f, 1.0f);
	const Colorf Black(0.0f, 0.0f, 0.0f, 1.0f);

	// A canvas with its own pixel size, begun with the background; scalar selects the per-pixel kernels.
	struct Fixture
	{
		Fixture(int width, int height, Colorf background, bool scalar = false, double scale = 1.0) : Window(width, height, scale)
		{
			Canvas.Attach(&Window);
			Canvas.SetScalarKernels(scalar);
			Canvas.Begin(background);
		}

		uint32_t At(int x, int y) const { return Canvas.GetPixels()[size_t(y) * size_t(Window.Width) + size_t(x)]; }

		std::unique_ptr<CanvasTexture> Texture(int width, int height, std::vector<uint32_t> pixels)
		{
			return Canvas.CreateTexture(width, height, pixels.data(), ImageFormat::B8G8R8A8);
		}

		FakeDisplayWindow Window;
		BitmapCanvas Canvas;
	};

	// Pixels that differ from the value outside the columns x0..x1-1 and rows y0..y1-1.
	int ChangedOutside(const Fixture& f, int x0, int y0, int x1, int y1, uint32_t value)
	{
		int changed = 0;
		for (int y = 0; y < f.Window.Height; y++)
			for (int x = 0; x < f.Window.Width; x++)
				if ((x < x0 || x >= x1 || y < y0 || y >= y1) && f.At(x, y) != value)
					changed++;
		return changed;
	}
}

TEST(CanvasBitmapTest, BeginClearsToTheBackgroundAndEndPresents)
{
	auto detached = BitmapCanvas::Create();
	detached->Attach(nullptr);
	detached->Begin(Colorf(1.0f, 0.5f, 0.0f, 2.0f));
	auto& pixels = static_cast<BitmapCanvas&>(*detached).GetPixels();
	ASSERT_EQ(pixels.size(), 32u * 32u);
	EXPECT_EQ(pixels[0], 0xFFFF7F00u);
	detached->End();

	Fixture f(5, 3, Colorf(0.0f, 0.0f, 1.0f, 0.5f));
	EXPECT_EQ(f.At(4, 2), 0x7F0000FFu);
	f.Canvas.FillTile(0, 0, 1, 1, White);
	f.Canvas.End();
	EXPECT_EQ(f.Window.PresentCount, 1);
	EXPECT_EQ(f.Window.PresentedWidth, 5);
	EXPECT_EQ(f.Window.PresentedHeight, 3);
	EXPECT_EQ(f.Window.Presented, f.Canvas.GetPixels());

	// A new frame starts from scratch at the window's new size.
	f.Window.Width = 2;
	f.Canvas.Begin(Black);
	EXPECT_EQ(f.Canvas.GetPixels(), std::vector<uint32_t>(6, 0xFF000000u));
}

TEST(CanvasBitmapTest, FillTileBlendsThePremultipliedColour)
{
	struct Case
	{
		const char* name;
		uint32_t background;
		Colorf color;
		uint32_t expected;
	};
	const Case cases[] = {
		{ "opaque writes the colour", 0x12345678, Colorf(0.2f, 0.4f, 0.6f, 1.0f), 0xFF336699 },
		{ "alpha above one is opaque", 0x12345678, Colorf(1.0f, 0.0f, 0.0f, 7.0f), 0xFFFF0000 },
		{ "alpha zero changes nothing", 0x12345678, Colorf(1.0f, 1.0f, 1.0f, 0.0f), 0x12345678 },
		{ "negative alpha changes nothing", 0x12345678, Colorf(1.0f, 1.0f, 1.0f, -1.0f), 0x12345678 },
		{ "half black over white", 0xFFFFFFFF, Colorf(0.0f, 0.0f, 0.0f, 0.5f), 0xFF808080 },
		{ "half premultiplied red over black", 0xFF000000, Colorf(0.5f, 0.0f, 0.0f, 0.5f), 0xFF7F0000 },
		{ "channels above alpha are limited to 255", 0xFFFFFFFF, Colorf(1.0f, 1.0f, 1.0f, 0.1f), 0xFFFFFFFF },
		{ "nearly transparent adds the colour", 0x00102030, Colorf(0.5f, 0.0f, 2.0f, 0.001f), 0x008F20FF },
	};
	for (bool scalar : { false, true })
	{
		for (const Case& c : cases)
		{
			SCOPED_TRACE(std::string(c.name) + (scalar ? " (scalar)" : ""));
			Fixture f(7, 2, Colorf());
			std::fill(f.Canvas.GetPixels().begin(), f.Canvas.GetPixels().end(), c.background);
			f.Canvas.SetScalarKernels(scalar);
			f.Canvas.FillTile(0, 0, 7, 2, c.color);
			EXPECT_EQ(f.At(0, 0), c.expected);
			EXPECT_EQ(f.At(6, 1), c.expected);
		}
	}
}

TEST(CanvasBitmapTest, PrimitivesCoverTruncatedSpansInsideTheClip)
{
	struct Case
	{
		const char* name;
		bool clipped;
		Rect clip; // units
		double scale;
		float x, y, w, h;
		int x0, y0, x1, y1; // the pixels expected to change
	};
	const Case cases[] = {
		{ "truncated ends", false, {}, 1.0, 1.7f, 2.2f, 3.5f, 1.9f, 1, 2, 5, 4 },
		{ "beyond the buffer", false, {}, 1.0, -5.0f, -5.0f, 100.0f, 100.0f, 0, 0, 10, 8 },
		{ "zero width", false, {}, 1.0, 1.0f, 1.0f, 0.0f, 5.0f, 0, 0, 0, 0 },
		{ "negative height", false, {}, 1.0, 1.0f, 6.0f, 3.0f, -5.0f, 0, 0, 0, 0 },
		{ "inside the clip", true, { 2, 1, 5, 4 }, 1.0, 0.0f, 0.0f, 10.0f, 8.0f, 2, 1, 7, 5 },
		{ "clip edges are scaled and rounded", true, { 1.25, 0.5, 2, 1.5 }, 2.0, 0.0f, 0.0f, 10.0f, 8.0f, 3, 1, 7, 4 },
		{ "clip reaching out of the buffer", true, { -3, -3, 30, 30 }, 1.0, 0.0f, 0.0f, 10.0f, 8.0f, 0, 0, 10, 8 },
		{ "empty clip", true, { 0, 0, 0, 0 }, 1.0, 0.0f, 0.0f, 10.0f, 8.0f, 0, 0, 0, 0 },
	};
	for (const Case& c : cases)
	{
		for (bool tile : { false, true })
		{
			SCOPED_TRACE(std::string(c.name) + (tile ? " (tile)" : " (fill)"));
			Fixture f(10, 8, Black, false, c.scale);
			if (c.clipped)
				f.Canvas.PushClip(c.clip);
			auto texture = f.Texture(1, 1, { 0xFF00FF00 });
			if (tile)
				f.Canvas.DrawTile(texture.get(), c.x, c.y, c.w, c.h, 0, 0, 1, 1, White);
			else
				f.Canvas.FillTile(c.x, c.y, c.w, c.h, Colorf(0.0f, 1.0f, 0.0f, 1.0f));
			EXPECT_EQ(ChangedOutside(f, c.x0, c.y0, c.x1, c.y1, 0xFF000000), 0);
			for (int y = c.y0; y < c.y1; y++)
				for (int x = c.x0; x < c.x1; x++)
					EXPECT_EQ(f.At(x, y), 0xFF00FF00u) << x << "," << y;
		}
	}
}

TEST(CanvasBitmapTest, CreateTextureCopiesAndSwapsRedAndBlue)
{
	Fixture f(4, 4, Black);
	const uint8_t rgba[] = { 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD };
	auto texture = f.Canvas.CreateTexture(2, 1, rgba, ImageFormat::R8G8B8A8);
	auto& data = static_cast<BitmapTexture&>(*texture).Data;
	EXPECT_EQ(data, (std::vector<uint32_t>{ 0x44112233, 0xDDAABBCC }));

	auto same = f.Canvas.CreateTexture(2, 1, rgba, ImageFormat::B8G8R8A8);
	EXPECT_EQ(static_cast<BitmapTexture&>(*same).Data, (std::vector<uint32_t>{ 0x44332211, 0xDDCCBBAA }));

	auto empty = f.Canvas.CreateTexture(0, 5, rgba, ImageFormat::B8G8R8A8);
	EXPECT_EQ(empty->Width * empty->Height, 0);
	f.Canvas.DrawTile(empty.get(), 0, 0, 4, 4, 0, 0, 1, 1, White);
	f.Canvas.DrawGlyph(empty.get(), 0, 0, 4, 4, 0, 0, 1, 1, White);
	EXPECT_EQ(ChangedOutside(f, 0, 0, 0, 0, 0xFF000000), 0);
}

TEST(CanvasBitmapTest, DrawTileSamplesBilinearlyWithEdgeClamping)
{
	for (bool scalar : { false, true })
	{
		SCOPED_TRACE(scalar ? "scalar" : "fast");

		// One texel stretched over 10 x 10 pixels gives exactly its colour everywhere.
		Fixture f(12, 12, White, scalar);
		auto one = f.Texture(1, 1, { 0xFF3366CC });
		f.Canvas.DrawTile(one.get(), 1, 1, 10, 10, 0, 0, 1, 1, White);
		EXPECT_EQ(ChangedOutside(f, 1, 1, 11, 11, 0xFFFFFFFF), 0);
		for (int y = 1; y < 11; y++)
			for (int x = 1; x < 11; x++)
				ASSERT_EQ(f.At(x, y), 0xFF3366CCu) << x << "," << y;

		// At 1:1 the texels are copied exactly; two to one shrinks to the mean of each pair.
		Fixture g(6, 2, Black, scalar);
		auto row = g.Texture(4, 1, { 0xFF000000, 0xFFFFFFFF, 0xFF102030, 0xFF305070 });
		g.Canvas.DrawTile(row.get(), 0, 0, 4, 1, 0, 0, 4, 1, White);
		g.Canvas.DrawTile(row.get(), 0, 1, 2, 1, 0, 0, 4, 1, White);
		EXPECT_EQ(g.At(0, 0), 0xFF000000u);
		EXPECT_EQ(g.At(1, 0), 0xFFFFFFFFu);
		EXPECT_EQ(g.At(2, 0), 0xFF102030u);
		EXPECT_EQ(g.At(3, 0), 0xFF305070u);
		EXPECT_EQ(g.At(0, 1), 0xFF7F7F7Fu); // (64 * 255 + 63) >> 7
		EXPECT_EQ(g.At(1, 1), 0xFF203850u);

		// Magnified, the texels ramp evenly; in front of the first texel centre only it is sampled.
		Fixture r(8, 1, Black, scalar);
		auto ramp = r.Texture(2, 1, { 0xFF000000, 0xFFFFFFFF });
		r.Canvas.DrawTile(ramp.get(), 0, 0, 8, 1, 0, 0, 2, 1, White);
		const int expected[8] = { 0, 0, 32, 96, 159, 223, 255, 255 };
		for (int x = 0; x < 8; x++)
			EXPECT_EQ(r.At(x, 0), 0xFF000000u | uint32_t(expected[x]) * 0x010101u) << x;

		// The tint multiplies the sample, and the result is blended by its alpha: a half-transparent
		// white texel over black gives (255 * 129 + 127) >> 8 for the colour (alpha 128 widened to 129)
		// and (128 * 129 + 255 * 127 + 127) >> 8 for alpha.
		Fixture h(3, 1, Black, scalar);
		auto half = h.Texture(1, 1, { 0x80FFFFFF });
		h.Canvas.DrawTile(half.get(), 0, 0, 1, 1, 0, 0, 1, 1, White);
		h.Canvas.DrawTile(one.get(), 1, 0, 2, 1, 0, 0, 1, 1, Colorf(0.5f, 1.0f, 0.0f, 1.0f));
		EXPECT_EQ(h.At(0, 0), 0xBF808080u);
		EXPECT_EQ(h.At(1, 0), 0xFF196600u);
		EXPECT_EQ(h.At(2, 0), 0xFF196600u);
	}
}

TEST(CanvasBitmapTest, DrawGlyphBlendsCoverageInSquaredSpace)
{
	Fixture f(3, 1, Colorf(0.0f, 0.0f, 0.0f, 0.0f));
	// Texels: full coverage, none, and R full / G half / B none.
	auto glyph = f.Texture(3, 1, { 0xFFFFFFFF, 0x00000000, 0xFFFF8000 });
	f.Canvas.DrawGlyph(glyph.get(), 0, 0, 3, 1, 0, 0, 3, 1, Colorf(1.0f, 0.0f, 0.5f, 0.0f));
	EXPECT_EQ(f.At(0, 0), 0xFFFF0080u); // the colour itself; its alpha is not used
	EXPECT_EQ(f.At(1, 0), 0xFF000000u); // destination kept, made opaque
	// R fully covered takes the colour's red; G half covered by a colour channel of 0 stays 0.
	EXPECT_EQ(f.At(2, 0), 0xFFFF0000u);

	// Half coverage of white over black lands at sqrt(0.5) rather than 0.5.
	Fixture g(1, 1, Black);
	auto grey = g.Texture(1, 1, { 0xFF808080 });
	g.Canvas.DrawGlyph(grey.get(), 0, 0, 1, 1, 0, 0, 1, 1, White);
	EXPECT_EQ(g.At(0, 0), 0xFFB5B5B5u);
}

TEST(CanvasBitmapTest, AntialiasedDiagonalLine)
{
	Fixture f(16, 16, Black);
	f.Canvas.DrawLineAntialiased(0, 0, 10, 10, White);
	// The ends at half coverage: (0 * 128 + 256 * 128 + 127) >> 8 = 128; alpha (255 * 128 + 128 * 128 + 127) >> 8.
	EXPECT_EQ(f.At(0, 0), 0xBF808080u);
	EXPECT_EQ(f.At(10, 10), 0xBF808080u);
	for (int k = 1; k <= 9; k++)
	{
		EXPECT_EQ(f.At(k, k), 0xFFFFFFFFu) << k;
		EXPECT_EQ(f.At(k, k + 1), 0xFF000000u) << k;
		EXPECT_EQ(f.At(k + 1, k), 0xFF000000u) << k;
	}
	EXPECT_EQ(ChangedOutside(f, 0, 0, 0, 0, 0xFF000000) , 11);

	// A shallow line spreads its coverage over two rows: one pixel per column, in sum.
	Fixture g(16, 16, Black);
	g.Canvas.DrawLineAntialiased(2, 2, 12, 7, White);
	for (int x = 3; x <= 11; x++)
	{
		int sum = 0;
		for (int y = 0; y < 16; y++)
			sum += (g.At(x, y) >> 8) & 0xFF;
		EXPECT_NEAR(sum, 255, 2) << x;
	}
}

TEST(CanvasBitmapTest, AntialiasedLinesStayInsideTheBufferAndTheClip)
{
	struct Case
	{
		float x0, y0, x1, y1;
	};
	const Case cases[] = {
		{ -5.0f, -3.0f, 40.0f, 50.0f },
		{ 0.0f, 0.0f, 19.0f, 2.0f }, // plots one row above and below its ends
		{ 19.0f, 0.0f, 0.0f, 11.0f },
		{ -1e9f, 3.0f, 1e9f, 9.0f }, // far beyond the buffer: no hang, no stray write
		{ 4.0f, -3e8f, 6.0f, 3e8f },
	};
	for (bool clipped : { false, true })
	{
		for (const Case& c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << (clipped ? " clipped" : ""));
			Fixture f(20, 12, Black);
			if (clipped)
				f.Canvas.PushClip(Rect(3, 2, 10, 6));
			f.Canvas.DrawLineAntialiased(c.x0, c.y0, c.x1, c.y1, White);
			if (clipped)
			{
				EXPECT_EQ(ChangedOutside(f, 3, 2, 13, 8, 0xFF000000), 0);
			}
			EXPECT_GT(ChangedOutside(f, 0, 0, 0, 0, 0xFF000000), 0);
		}
	}
}
