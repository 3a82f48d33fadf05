/*
 * Paints style boxes through a bitmap canvas onto fake windows and compares the presented pixels
 * with the expected colours. The tile arithmetic of border images is checked on its own, without a
 * canvas. Boxes are painted either as widgets of a window, which repaints itself, or as a
 * PseudoWidget on a Surface, where the test has to call End before it reads pixels.
 */
#include "WidgetTestFixture.h"

#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Theme/BorderImagePainter.h"

namespace
{
	// A fake window of the size and scale with a canvas on it; Paint draws one style box over it.
	struct Surface
	{
		Surface(int width, int height, double scale) : Window(width, height, scale)
		{
			Canvas.Attach(&Window);
			Canvas.Begin(Colorf(0, 0, 0, 1));
		}
		// The mask drops the alpha byte, so colours compare as 0xRRGGBB.
		uint32_t Pixel(int x, int y) const { return Window.Presented[size_t(y) * size_t(Window.Width) + size_t(x)] & 0xFFFFFFu; }
		void End() { Canvas.End(); }

		// Declared before Canvas, so it is built first and outlives the canvas attached to it.
		FakeDisplayWindow Window;
		BitmapCanvas Canvas;
	};
}

TEST(BorderImagePainterTest, TilesFollowTheRepeatMode)
{
	struct Case
	{
		BorderImageRepeat Mode;
		int Source;
		float Length;
		int Count;
		float Start;
		float TileLength;
	};
	// Repeat centres one tile (3 to 7) and adds more outwards until 10 is covered, hence three
	// from -1. Round takes 10 / 4 = 2.5 as 3 tiles and resizes them to fit, but never goes below
	// one. Space keeps whole tiles only: one in 6 leaves 2, split evenly around it, and none fits
	// in 3.
	const Case cases[] = {
		{ BorderImageRepeat::Stretch, 4, 10, 1, 0, 10 },
		{ BorderImageRepeat::Repeat, 4, 10, 3, -1, 4 },
		{ BorderImageRepeat::Round, 4, 10, 3, 0, 10.0f / 3 },
		{ BorderImageRepeat::Round, 4, 1, 1, 0, 1 },
		{ BorderImageRepeat::Space, 4, 6, 1, 1, 4 },
		{ BorderImageRepeat::Space, 4, 3, 0, 0, 4 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.Mode));
		BorderImageTiles tiles = BorderImagePainter::ComputeTiles(c.Source, c.Mode, 0, c.Length);
		EXPECT_EQ(tiles.Count, c.Count);
		EXPECT_FLOAT_EQ(tiles.Start, c.Start);
		EXPECT_FLOAT_EQ(tiles.Length, c.TileLength);
	}
}

TEST_F(WidgetTest, BordersStayOneDevicePixelAndTransparentOnesAreLeftOut)
{
	for (double scale : { 1.0, 1.5 })
	{
		SCOPED_TRACE(scale);
		Backend->DpiScale = scale;
		// Dividing by the scale keeps the window at 30 device pixels and the tab at 20, so the
		// same pixel positions hold in both passes.
		LoggingWidget* window = OpenWindow(30 / scale, 30 / scale);
		window->SetStyleColor("window-background", Colorf(0, 0, 0, 1));
		window->SetWindowBackground(Colorf(0, 0, 0, 1));
		LoggingWidget* tab = Child(window, "tab", Rect(0, 0, 20 / scale, 20 / scale));
		tab->SetStyleColor("background-color", Colorf(0, 0, 1, 1));
		tab->SetStyleColor("border-top-color", Colorf(1, 0, 0, 1));
		tab->SetStyleColor("border-left-color", Colorf(0, 1, 0, 1));
		tab->SetStyleColor("border-right-color", Colorf(0, 1, 0, 1));
		tab->SetStyleColor("border-bottom-color", Colorf(1, 1, 1, 0)); // transparent
		window->Repaint();
		FakeDisplayWindow* fake = FakeWindow(window);
		ASSERT_EQ(fake->PresentedWidth, 30);
		auto pixel = [&](int x, int y) { return fake->Presented[size_t(y) * 30 + size_t(x)] & 0xFFFFFFu; };
		EXPECT_EQ(pixel(5, 0), 0xFF0000u);
		EXPECT_EQ(pixel(5, 1), 0x0000FFu); // one device pixel, at either scale
		EXPECT_EQ(pixel(0, 5), 0x00FF00u);
		EXPECT_EQ(pixel(0, 0), 0x00FF00u); // left over the top's corner
		EXPECT_EQ(pixel(19, 5), 0x00FF00u);
		EXPECT_EQ(pixel(5, 19), 0x0000FFu); // no bottom line
		EXPECT_EQ(pixel(25, 25), 0x000000u);
		delete window;
	}

	// White with zero alpha must leave the canvas black; it would show up if alpha were ignored.
	Surface empty(10, 10, 1.0);
	PseudoWidget nothing("none");
	nothing.SetStyleColor("background-color", Colorf(1, 1, 1, 0));
	nothing.Paint(&empty.Canvas, Rect(0, 0, 10, 10));
	empty.End();
	EXPECT_EQ(empty.Pixel(5, 5), 0u);
}

TEST_F(WidgetTest, ABorderImageIsCutIntoNineCellsWithTheCentreOnlyWhenFilled)
{
	// 6 x 6 pixels in cells of 2: red corners, green edges, blue centre.
	std::vector<uint32_t> pixels(36);
	for (int y = 0; y < 6; y++)
	{
		for (int x = 0; x < 6; x++)
		{
			// Counts the axes on which the pixel lies outside the middle third: 2 is a corner, 1
			// an edge, 0 the centre. For x = 0, y = 3 only x counts, so the pixel is green.
			int edges = (x / 2 != 1) + (y / 2 != 1);
			pixels[size_t(y * 6 + x)] = edges == 2 ? 0xFFFF0000u : edges == 1 ? 0xFF00FF00u : 0xFF0000FFu;
		}
	}
	std::shared_ptr<Image> image = Image::Create(6, 6, ImageFormat::B8G8R8A8, pixels.data());
	for (bool fill : { false, true })
	{
		SCOPED_TRACE(fill);
		Surface surface(24, 24, 1.0);
		PseudoWidget part("frame");
		part.SetStyleImage("border-image-source", image);
		part.SetStyleBool("border-center-image-slice", fill);
		// Cells of 2 source pixels are drawn into borders 6 wide, so on the 24-pixel surface the
		// corners cover 0 to 5 and 18 to 23, and 12 lies in the middle.
		for (const char* side : { "top", "bottom", "left", "right" })
		{
			part.SetStyleDouble(std::string("border-") + side + "-image-slice", 2);
			part.SetStyleDouble(std::string("border-") + side + "-image-width", 6);
		}
		part.Paint(&surface.Canvas, Rect(0, 0, 24, 24));
		surface.End();
		EXPECT_EQ(surface.Pixel(2, 2), 0xFF0000u);
		EXPECT_EQ(surface.Pixel(21, 21), 0xFF0000u);
		EXPECT_EQ(surface.Pixel(12, 2), 0x00FF00u);
		EXPECT_EQ(surface.Pixel(2, 12), 0x00FF00u);
		// Without the fill the centre still has the black that the canvas began with.
		EXPECT_EQ(surface.Pixel(12, 12), fill ? 0x0000FFu : 0x000000u);
	}
}
