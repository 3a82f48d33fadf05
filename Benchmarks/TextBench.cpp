// Canvas text with a warm glyph cache: drawing and measuring one line of Noto Sans at 16 px on
// the software canvas, as a widget repaint does.
#include "Support/FakeDisplayWindow.h"
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{
	const std::string BenchLine = "The quick brown fox jumps over the lazy dog, 0123456789 times.";

	struct TextBench
	{
		TextBench()
		{
			// Member initialisers run before this body, so Font::Create has already been called
			// when the loader is installed; the first draw must come after it.
			ResourceLoader::Set(std::make_unique<NotoFontResourceLoader>());
			Canvas.Attach(&Window);
			Canvas.Begin(Colorf(1.0f, 1.0f, 1.0f, 1.0f));
			Canvas.DrawText(TextFont, Point(0, 20), BenchLine, Colorf(0.0f, 0.0f, 0.0f, 1.0f)); // fills the glyph cache
		}
		// Runs before TextFont, Canvas and Window are destroyed, so their destructors see no
		// loader.
		~TextBench() { ResourceLoader::Set(nullptr); }

		static bool Available()
		{
			return std::filesystem::exists(std::string(NotoFontResourceLoader::DefaultFolder) + "/NotoSans-Regular.ttf");
		}

		// Declared before Canvas, which is given its address in Attach, so that the window is
		// destroyed after the canvas.
		FakeDisplayWindow Window{ 640, 32, 1.0 };
		BitmapCanvas Canvas;
		std::shared_ptr<Font> TextFont = Font::Create("Noto Sans", 16.0);
	};
}

static void BM_CanvasDrawTextLine(benchmark::State& state)
{
	// Tested before the fixture is built, because its constructor already draws with the font.
	if (!TextBench::Available())
	{
		state.SkipWithError("the Noto fonts are not installed");
		return;
	}
	TextBench bench;
	for (auto _ : state)
		bench.Canvas.DrawText(bench.TextFont, Point(0, 20), BenchLine, Colorf(0.0f, 0.0f, 0.0f, 1.0f));
	// kIsRate divides the total by the measured time. The line is 62 ASCII bytes, so 1,000
	// iterations count as 62,000 characters.
	state.counters["chars/s"] = benchmark::Counter((double)BenchLine.size() * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CanvasDrawTextLine);

static void BM_CanvasMeasureTextLine(benchmark::State& state)
{
	if (!TextBench::Available())
	{
		state.SkipWithError("the Noto fonts are not installed");
		return;
	}
	TextBench bench;
	for (auto _ : state)
		benchmark::DoNotOptimize(bench.Canvas.MeasureText(bench.TextFont, BenchLine));
	state.counters["chars/s"] = benchmark::Counter((double)BenchLine.size() * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CanvasMeasureTextLine);
