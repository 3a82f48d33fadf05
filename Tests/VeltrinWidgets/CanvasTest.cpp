/*
 * Drives the drawing operations of Canvas through a subclass whose primitives write text to a log
 * instead of drawing. A test sets a scale, an origin or clip rectangles, makes a call, then
 * compares the text from TakeCalls with the primitive calls it expects. TakeCalls empties the log,
 * so an expectation covers what happened since the previous one. Most tests set the scale
 * directly; only the attach test needs a fake window.
 */
#include "VeltrinWidgets/Core/Canvas.h"
#include "Support/FakeDisplayWindow.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Records every primitive call as text, so a test can check what the public operations hand down.
	class RecordingCanvas : public Canvas
	{
	public:
		std::unique_ptr<CanvasTexture> CreateTexture(int width, int height, const void* pixels, ImageFormat format) override
		{
			std::ostringstream s;
			s << "texture " << width << "x" << height << " format " << int(format);
			// Only a 1x1 texture has its pixel written out, which is enough to recognise the white
			// texture. The pointer is read as one 32-bit value, so the caller must pass four
			// bytes.
			if (width == 1 && height == 1)
				s << " pixel " << std::hex << *static_cast<const uint32_t*>(pixels);
			Calls.push_back(s.str());
			// The texture carries its size because DrawTile reads it back into the log.
			auto texture = std::make_unique<CanvasTexture>();
			texture->Width = width;
			texture->Height = height;
			return texture;
		}

		void DrawLineAntialiased(float x0, float y0, float x1, float y1, Colorf) override
		{
			Record("aaline", { x0, y0, x1, y1 });
		}

		void FillTile(float x, float y, float width, float height, Colorf) override
		{
			Record("fill", { x, y, width, height });
		}

		void DrawTile(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf tint) override
		{
			// The texture is dereferenced, so it must not be null. The log holds its size, the
			// target rectangle, the source rectangle and the tint, in that order.
			Record("tile", { float(texture->Width), float(texture->Height), x, y, width, height, u, v, uvWidth, uvHeight, tint.r, tint.g, tint.b, tint.a });
		}

		void DrawGlyph(CanvasTexture*, float x, float y, float width, float height, float, float, float, float, Colorf) override
		{
			Record("glyph", { x, y, width, height });
		}

		// Writes the inherited scale directly, so a test can have a scale without attaching a
		// window.
		void SetDpiScale(double scale) { DpiScale = scale; }

		std::string TakeCalls()
		{
			std::string all;
			for (const std::string& call : Calls)
				all += (all.empty() ? "" : "; ") + call;
			Calls.clear();
			return all;
		}

		std::vector<std::string> Calls;

	private:
		void Record(const char* name, std::initializer_list<float> values)
		{
			// Default stream formatting drops trailing zeros: 1.0f is logged as "1" and 1.5f as
			// "1.5". The expected strings rely on this.
			std::ostringstream s;
			s << name;
			for (float v : values)
				s << " " << v;
			Calls.push_back(s.str());
		}
	};

	const Colorf Red(1.0f, 0.0f, 0.0f, 1.0f);
}

TEST(CanvasTest, AttachTakesTheWindowScaleAndMakesTheWhiteTexture)
{
	RecordingCanvas canvas;
	FakeDisplayWindow window(200, 100, 1.5);
	canvas.Attach(&window);
	EXPECT_EQ(canvas.GetDpiScale(), 1.5);
	EXPECT_EQ(canvas.TakeCalls(), "texture 1x1 format 1 pixel ffffffff");
	ASSERT_NE(canvas.GetWhiteTexture(), nullptr);

	// The window changes after Attach, and the new scale and width are expected once Begin has
	// run. The height was left alone and stays 100.
	window.DpiScale = 2.0;
	window.Width = 640;
	canvas.Begin(Colorf());
	EXPECT_EQ(canvas.GetDpiScale(), 2.0);
	EXPECT_EQ(canvas.GetPixelWidth(), 640);
	EXPECT_EQ(canvas.GetPixelHeight(), 100);

	// Detached again: scale 1 and the 32 x 32 stand-in size.
	canvas.Attach(nullptr);
	EXPECT_EQ(canvas.GetDpiScale(), 1.0);
	canvas.Begin(Colorf());
	EXPECT_EQ(canvas.GetPixelWidth(), 32);
	EXPECT_EQ(canvas.GetPixelHeight(), 32);
	EXPECT_EQ(canvas.GetWindow(), nullptr);
}

TEST(CanvasTest, FillRectAddsTheOriginScalesAndRoundsHalvesAwayFromZero)
{
	struct Case
	{
		double scale;
		Point origin;
		Rect rect;
		const char* expected;
	};
	// Position and size are rounded separately. In the third case x is (10 + 1) * 1.5 = 16.5,
	// giving 17, and the width is 3 * 1.5 = 4.5, giving 5. In the second case the height 0.4 gives
	// 0, where rounding the bottom edge would have given 1; the empty fill is still handed down.
	const Case cases[] = {
		{ 1.0, { 0, 0 }, { 0.5, 0.5, 1, 1 }, "fill 1 1 1 1" },
		{ 1.0, { 0, 0 }, { -0.5, -1.5, 2.5, 0.4 }, "fill -1 -2 3 0" },
		{ 1.5, { 10, 0 }, { 1, 1, 3, 3 }, "fill 17 2 5 5" },
		{ 2.0, { -3, 4 }, { 0.25, 0.25, 0.75, 10 }, "fill -6 9 2 20" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.expected);
		RecordingCanvas canvas;
		canvas.SetDpiScale(c.scale);
		canvas.SetOrigin(c.origin);
		canvas.FillRect(c.rect, Red);
		EXPECT_EQ(canvas.TakeCalls(), c.expected);
	}
}

TEST(CanvasTest, PushClipIntersectsWithTheTopAndAddsTheOriginOnlyBelowIt)
{
	RecordingCanvas canvas;
	canvas.SetOrigin(Point(100, 100));

	// The first rectangle is taken as it is, without the origin.
	canvas.PushClip(Rect(0, 0, 50, 40));
	EXPECT_EQ(canvas.GetClipStack().back(), Rect(0, 0, 50, 40));

	canvas.SetOrigin(Point(10, 5));
	canvas.PushClip(Rect(0, 0, 100, 100));
	// The origin moves the new rectangle to (10, 5)-(110, 105), and the top of the stack cuts it
	// at (50, 40), leaving 40 x 35.
	EXPECT_EQ(canvas.GetClipStack().back(), Rect(10, 5, 40, 35));

	// No overlap gives the empty rectangle, and everything inside it stays empty.
	canvas.PushClip(Rect(100, 0, 10, 10));
	EXPECT_EQ(canvas.GetClipStack().back(), Rect(0, 0, 0, 0));
	canvas.PushClip(Rect(-10, -10, 5, 5));
	EXPECT_EQ(canvas.GetClipStack().back(), Rect(0, 0, 0, 0));
	// An empty clip rectangle suppresses the line, unlike an empty stack, which leaves lines
	// uncut.
	canvas.Line(Point(0, 0), Point(5, 5), Red);
	EXPECT_EQ(canvas.TakeCalls(), "");

	// Each level stores its finished intersection, so removing the two empty ones brings back the
	// earlier result unchanged.
	canvas.PopClip();
	canvas.PopClip();
	EXPECT_EQ(canvas.GetClipStack().back(), Rect(10, 5, 40, 35));
	canvas.PopClip();
	canvas.PopClip();
	EXPECT_TRUE(canvas.GetClipStack().empty());
}

TEST(CanvasTest, LinesBecomeBandsOrSnappedAntialiasedLines)
{
	struct Case
	{
		const char* name;
		Point from, to;
		bool clipped; // against the clip rectangle (0, 0, 20, 10)
		double scale;
		// An empty string means that no primitive may be called at all.
		const char* expected;
	};
	// Clipped diagonals are cut along their slope: (-10, 0)-(30, 8) rises 0.2 per unit, so it
	// enters at (0, 2) and leaves at (20, 6). The steep one moves 5 down per unit of x and meets y
	// = 0 at x = 1 and y = 10 at x = 3. In the scaled vertical case x = 4.5 gives 4, the top 1.5
	// gives 2 and the length 10.5 gives 11, while the width stays 1.5.
	const Case cases[] = {
		{ "horizontal", { 2, 5 }, { 10, 5 }, false, 1.0, "fill 2 5 8 1" },
		{ "horizontal reversed", { 10, 5 }, { 2, 5 }, false, 1.0, "fill 2 5 8 1" },
		{ "horizontal reversed, clipped", { 10, 5 }, { 2, 5 }, true, 1.0, "fill 2 5 8 1" },
		{ "horizontal cut by the clip", { -4, 5 }, { 30, 5 }, true, 1.0, "fill 0 5 20 1" },
		{ "vertical is s pixels wide", { 3, 8 }, { 3, 1 }, false, 1.5, "fill 4 2 1.5 11" },
		{ "vertical cut by the clip", { 3, -8 }, { 3, 30 }, true, 1.0, "fill 3 0 1 10" },
		{ "diagonal snaps its ends", { 1.4, 1.6 }, { 7.5, 3.2 }, false, 1.0, "aaline 1 2 8 3" },
		{ "diagonal scaled", { 1, 1 }, { 4, 3 }, false, 2.0, "aaline 2 2 8 6" },
		{ "diagonal clipped at both sides", { -10, 0 }, { 30, 8 }, true, 1.0, "aaline 0 2 20 6" },
		{ "steep diagonal clipped, upper end first", { 5, 20 }, { 0, -5 }, true, 1.0, "aaline 1 0 3 10" },
		{ "entirely left of the clip", { -10, 1 }, { -1, 9 }, true, 1.0, "" },
		{ "starting at the right edge", { 20, 1 }, { 30, 9 }, true, 1.0, "" },
		{ "entirely below the clip", { 1, 11 }, { 15, 30 }, true, 1.0, "" },
		{ "clipped to a single corner point", { -5, 5 }, { 5, -5 }, true, 1.0, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		RecordingCanvas canvas;
		canvas.SetDpiScale(c.scale);
		if (c.clipped)
			canvas.PushClip(Rect(0, 0, 20, 10));
		canvas.Line(c.from, c.to, Red);
		EXPECT_EQ(canvas.TakeCalls(), c.expected);
	}
}

TEST(CanvasTest, LinesAddTheOriginBeforeClipping)
{
	RecordingCanvas canvas;
	// Pushed while the origin is still zero. The line then becomes (5, 12)-(15, 12), and the clip
	// cuts off its first 5 units. Clipping before adding the origin would leave nothing, since y =
	// 2 lies above the clip.
	canvas.PushClip(Rect(10, 10, 10, 10));
	canvas.SetOrigin(Point(10, 10));
	canvas.Line(Point(-5, 2), Point(5, 2), Red);
	EXPECT_EQ(canvas.TakeCalls(), "fill 10 12 5 1");
}

TEST(CanvasTest, DrawImageFormsAndTheTextureCache)
{
	RecordingCanvas canvas;
	canvas.SetDpiScale(2.0);
	canvas.SetOrigin(Point(1, 0));
	std::vector<uint8_t> pixels(3 * 2 * 4, 0x80);
	std::shared_ptr<Image> image = Image::Create(3, 2, ImageFormat::R8G8B8A8, pixels.data());
	// Same size and bytes as the first image but a separate object, which shows that the cache
	// goes by identity and not by content.
	std::shared_ptr<Image> twin = Image::Create(3, 2, ImageFormat::R8G8B8A8, pixels.data());

	canvas.DrawImage(image, Point(0.5, 0.25));
	// The target is x (0.5 + 1) * 2 = 3, y 0.25 * 2 = 0.5 rounded to 1, and size 3 x 2 doubled to
	// 6 x 4.
	EXPECT_EQ(canvas.TakeCalls(), "texture 3x2 format 0; tile 3 2 3 1 6 4 0 0 3 2 1 1 1 1");

	canvas.DrawImage(image, Rect(0, 0, 10, 5));
	EXPECT_EQ(canvas.TakeCalls(), "tile 3 2 2 0 20 10 0 0 3 2 1 1 1 1");

	// The source rectangle is in texels and is not scaled.
	canvas.DrawImage(image, Rect(1.5, 0.5, 1, 1), Rect(0, 0, 4, 4));
	EXPECT_EQ(canvas.TakeCalls(), "tile 3 2 2 0 8 8 1.5 0.5 1 1 1 1 1 1");

	// An equal image that is another object gets a texture of its own.
	canvas.DrawImage(twin, Point(0, 0));
	EXPECT_EQ(canvas.TakeCalls(), "texture 3x2 format 0; tile 3 2 2 0 6 4 0 0 3 2 1 1 1 1");
	canvas.DrawImage(twin, Point(0, 0));
	canvas.DrawImage(image, Point(0, 0));
	// Neither image pushed the other out of the cache: no "texture" entry appears for either draw.
	EXPECT_EQ(canvas.TakeCalls(), "tile 3 2 2 0 6 4 0 0 3 2 1 1 1 1; tile 3 2 2 0 6 4 0 0 3 2 1 1 1 1");
}
