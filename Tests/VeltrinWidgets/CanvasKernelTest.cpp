/*
 * Draws the same random fills, tiles and clips on two canvases, one with the default kernels and
 * one with the scalar kernels, and compares their whole pixel buffers after each operation. Random
 * supplies the values and Pair holds the two canvases on one window. Each value is drawn once and
 * passed to both canvases, because a separate draw for each would make them differ for reasons
 * unrelated to the kernels.
 */
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "Support/FakeDisplayWindow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// The two-pixel kernels of fills and tiles against the per-pixel formulas: the same random drawing on
// two canvases must give the same pixels, bit for bit.

namespace
{
	struct Random
	{
		// The fixed seed repeats the same sequence on every run with the same standard library, so
		// a failing operation can be reproduced.
		std::mt19937 Engine{ 20240611 };

		float Between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(Engine); }
		int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Engine); }
		uint32_t Pixel() { return uint32_t(Engine()); }

		// Mostly ordinary channels, with the boundary values and out-of-range values mixed in.
		float Channel()
		{
			// Both bounds are inclusive: four of the ten outcomes are special cases, and the other
			// six give an ordinary channel.
			switch (Int(0, 9))
			{
			case 0: return 0.0f;
			case 1: return 1.0f;
			case 2: return Between(-0.5f, 0.0f);
			case 3: return Between(1.0f, 2.0f);
			default: return Between(0.0f, 1.0f);
			}
		}

		// The language does not fix the order in which these four arguments are evaluated. That is
		// harmless here, since both canvases receive the one finished colour.
		Colorf Color() { return Colorf(Channel(), Channel(), Channel(), Channel()); }

		// A coordinate, sometimes whole, sometimes fractional, sometimes out of the buffer.
		float Coord(float size) { return Int(0, 2) == 0 ? float(Int(-4, int(size) + 4)) : Between(-6.0f, size + 6.0f); }
	};

	struct Pair
	{
		Pair(int width, int height, double scale) : Window(width, height, scale)
		{
			for (BitmapCanvas* canvas : { &Fast, &Scalar })
			{
				canvas->Attach(&Window);
				canvas->Begin(Colorf(0.3f, 0.6f, 0.9f, 0.7f));
			}
			Scalar.SetScalarKernels(true);
		}

		// Declared before the canvases so that it is constructed before them and destroyed after
		// them, as both are attached to its address.
		FakeDisplayWindow Window;
		BitmapCanvas Fast;
		BitmapCanvas Scalar;
	};
}

TEST(CanvasKernelTest, FastPathEqualsTheScalarFormulasOnRandomDrawing)
{
	Random random;
	const double scales[] = { 1.0, 1.25, 2.0 };
	for (int round = 0; round < 12; round++)
	{
		const int width = random.Int(1, 41);
		const int height = random.Int(1, 23);
		// Twelve rounds over three scales use each scale four times.
		Pair pair(width, height, scales[round % 3]);
		SCOPED_TRACE(testing::Message() << "canvas " << width << "x" << height << " scale " << pair.Window.DpiScale);

		// Start from varied destination pixels, alpha included.
		std::vector<uint32_t> start(size_t(width) * size_t(height));
		for (uint32_t& p : start)
			p = random.Pixel();
		pair.Fast.GetPixels() = start;
		pair.Scalar.GetPixels() = start;

		for (int op = 0; op < 300; op++)
		{
			// Clips stay in force across operations and may nest until a later pop. Both canvases
			// push and pop together, so the stack of one tells whether both can pop.
			if (random.Int(0, 19) == 0)
			{
				Rect clip(random.Coord(float(width)), random.Coord(float(height)), random.Between(0.0f, float(width)), random.Between(0.0f, float(height)));
				pair.Fast.PushClip(clip);
				pair.Scalar.PushClip(clip);
			}
			else if (random.Int(0, 19) == 0 && !pair.Fast.GetClipStack().empty())
			{
				pair.Fast.PopClip();
				pair.Scalar.PopClip();
			}

			float x = random.Coord(float(width)), y = random.Coord(float(height));
			// Extents start below zero so that negative sizes are drawn too.
			float w = random.Between(-1.0f, float(width) + 4.0f), h = random.Between(-1.0f, float(height) + 4.0f);
			Colorf color = random.Color();
			if (random.Int(0, 1) == 0)
			{
				pair.Fast.FillTile(x, y, w, h, color);
				pair.Scalar.FillTile(x, y, w, h, color);
			}
			else
			{
				int tw = random.Int(1, 9), th = random.Int(1, 9);
				std::vector<uint32_t> texels(size_t(tw) * size_t(th));
				for (uint32_t& t : texels)
					t = random.Pixel();
				float u = random.Between(-2.0f, float(tw) + 2.0f), v = random.Between(-2.0f, float(th) + 2.0f);
				float uw = random.Between(-1.0f, float(tw) * 2.0f), vh = random.Between(-1.0f, float(th) * 2.0f);
				if (random.Int(0, 2) == 0)
				{
					// Texels on whole pixels (a blit at the natural size), the case of every image icon.
					x = float(random.Int(-3, width)), y = float(random.Int(-3, height));
					u = float(random.Int(-2, tw)), v = float(random.Int(-2, th));
					// Equal source and destination extents advance one texel per step. The extent
					// may exceed the texture, for example 20 over a texture 5 wide, so reads past
					// its edge are compared as well.
					uw = w = float(random.Int(1, width + 3)), vh = h = float(random.Int(1, height + 3));
				}
				auto fastTexture = pair.Fast.CreateTexture(tw, th, texels.data(), ImageFormat::B8G8R8A8);
				auto scalarTexture = pair.Scalar.CreateTexture(tw, th, texels.data(), ImageFormat::B8G8R8A8);
				pair.Fast.DrawTile(fastTexture.get(), x, y, w, h, u, v, uw, vh, color);
				pair.Scalar.DrawTile(scalarTexture.get(), x, y, w, h, u, v, uw, vh, color);
			}

			// Comparing after every operation names the first one that differs, before later
			// drawing can cover the difference.
			ASSERT_EQ(pair.Fast.GetPixels(), pair.Scalar.GetPixels()) << "after operation " << op;
		}
	}
}
