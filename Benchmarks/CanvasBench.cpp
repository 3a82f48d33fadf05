/*
 * Times fills and tile draws on a canvas attached to a fake window, with memset and memcpy over as
 * many 32-bit pixels as the yardstick. Each benchmark builds its frame or buffers before the timed
 * loop and clobbers memory after each pass so that the writes count as used. Arguments choose the
 * scalar kernels and the picture's size.
 */
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "Support/FakeDisplayWindow.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// Fills and blits of a full 1920 x 1080 frame on the software canvas, beside memset and memcpy of a
// buffer of the same size. Each reports Mpixel/s.

namespace
{
	constexpr int Width = 1920;
	constexpr int Height = 1080;
	constexpr size_t Pixels = size_t(Width) * size_t(Height);

	// Call this after the timed loop, when the iteration count is final. One pass is 1920 * 1080 =
	// 2,073,600 pixels, so 1000 passes in one second report 2073.6.
	void ReportPixels(benchmark::State& state)
	{
		state.counters["Mpixel/s"] = benchmark::Counter(double(Pixels) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
	}

	struct Frame
	{
		explicit Frame(bool scalar) : Window(Width, Height)
		{
			Canvas.Attach(&Window);
			Canvas.SetScalarKernels(scalar);
			Canvas.Begin(Colorf(0.2f, 0.3f, 0.4f, 1.0f));
		}

		// Declared before the canvas, so it is destroyed after it and the pointer given to Attach
		// outlives the canvas.
		FakeDisplayWindow Window;
		BitmapCanvas Canvas;
	};

	std::unique_ptr<CanvasTexture> Picture(Canvas& canvas, int width, int height)
	{
		std::vector<uint32_t> texels(size_t(width) * size_t(height));
		// The top byte 0xC0 is an alpha of 192, so the picture is neither opaque nor clear. The
		// product varies the colours: i = 1 gives 0x9E3779.
		for (size_t i = 0; i < texels.size(); i++)
			texels[i] = 0xC0000000u | uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
		return canvas.CreateTexture(width, height, texels.data(), ImageFormat::B8G8R8A8);
	}
}

static void BM_Memset(benchmark::State& state)
{
	std::vector<uint32_t> buffer(Pixels);
	for (auto _ : state)
	{
		std::memset(buffer.data(), 0x40, Pixels * sizeof(uint32_t));
		benchmark::DoNotOptimize(buffer.data());
		benchmark::ClobberMemory();
	}
	ReportPixels(state);
}
BENCHMARK(BM_Memset);

static void BM_Memcpy(benchmark::State& state)
{
	std::vector<uint32_t> source(Pixels, 0x12345678), buffer(Pixels);
	for (auto _ : state)
	{
		std::memcpy(buffer.data(), source.data(), Pixels * sizeof(uint32_t));
		benchmark::DoNotOptimize(buffer.data());
		benchmark::ClobberMemory();
	}
	ReportPixels(state);
}
BENCHMARK(BM_Memcpy);

static void BM_FillOpaque(benchmark::State& state)
{
	Frame frame(false);
	for (auto _ : state)
	{
		frame.Canvas.FillTile(0, 0, Width, Height, Colorf(0.5f, 0.25f, 1.0f, 1.0f));
		benchmark::ClobberMemory();
	}
	ReportPixels(state);
}
BENCHMARK(BM_FillOpaque);

static void BM_FillBlend(benchmark::State& state)
{
	Frame frame(state.range(0) != 0);
	for (auto _ : state)
	{
		frame.Canvas.FillTile(0, 0, Width, Height, Colorf(0.25f, 0.125f, 0.5f, 0.5f));
		benchmark::ClobberMemory();
	}
	ReportPixels(state);
}
BENCHMARK(BM_FillBlend)->ArgName("scalar")->Arg(0)->Arg(1);

// A full-frame picture at 1:1 (the blit) and one of a quarter of the pixels stretched over the frame.
static void BM_DrawTile(benchmark::State& state)
{
	Frame frame(state.range(0) != 0);
	// A divisor of 2 makes a 960 x 540 picture that is still drawn over the whole frame, so both
	// sizes report the same pixel count.
	int divisor = int(state.range(1));
	auto picture = Picture(frame.Canvas, Width / divisor, Height / divisor);
	for (auto _ : state)
	{
		frame.Canvas.DrawTile(picture.get(), 0, 0, Width, Height, 0, 0, float(Width / divisor), float(Height / divisor), Colorf(1.0f, 1.0f, 1.0f, 1.0f));
		benchmark::ClobberMemory();
	}
	ReportPixels(state);
}
BENCHMARK(BM_DrawTile)->ArgNames({ "scalar", "shrink" })->Args({ 0, 1 })->Args({ 1, 1 })->Args({ 0, 2 })->Args({ 1, 2 });
