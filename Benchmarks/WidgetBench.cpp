/*
 * Times a full repaint of a widget tree against a single fill on the same kind of canvas, using a
 * fake display backend so that no real window system takes part. Scene installs the global backend
 * and theme, builds the tree and undoes it all when destroyed. The difference between the two
 * frame rates is the cost of styling and walking the widgets.
 */
#include "Support/FakeDisplayWindow.h"
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"

#include <benchmark/benchmark.h>

// A window of 200 styled widgets painted into its 1024 x 675 bitmap canvas, beside one FillRect over
// the same window (both with the canvas's Begin and End, which clear and present the frame).

namespace
{
	constexpr int Width = 1024;
	constexpr int Height = 675;

	struct Scene
	{
		Scene()
		{
			auto backend = std::make_unique<FakeDisplayBackend>();
			Backend = backend.get();
			DisplayBackend::Set(std::move(backend));
			WidgetTheme::SetTheme(std::make_unique<LightWidgetTheme>());
			Window = new Widget(nullptr, WidgetType::Window);
			// The cast holds because the fake backend was installed before the window widget was
			// created.
			static_cast<FakeDisplayWindow*>(Window->GetDisplayWindow())->SetWindowFrame(Rect(0, 0, Width, Height));
			const char* classes[] = { "pushbutton", "lineedit", "listview", "tabbar-tab" };
			for (int i = 0; i < 200; i++)
			{
				auto* widget = new Widget(Window);
				widget->SetStyleClass(classes[i % 4]);
				// Twenty columns by ten rows: widget 199 sits at (969, 603) and ends at (1017,
				// 663), just inside the window.
				widget->SetFrameGeometry(Rect((i % 20) * 51.0, (i / 20) * 67.0, 48, 60));
			}
		}
		~Scene()
		{
			// The window goes first, while the theme and backend it was built with are still
			// installed.
			delete Window;
			WidgetTheme::SetTheme(nullptr);
			DisplayBackend::Set(nullptr);
		}

		FakeDisplayBackend* Backend = nullptr;
		Widget* Window = nullptr;
	};
}

static void BM_PaintWidgetTree200(benchmark::State& state)
{
	Scene scene;
	for (auto _ : state)
		scene.Window->Repaint();
	state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintWidgetTree200)->Unit(benchmark::kMillisecond);

static void BM_FillRectWindow(benchmark::State& state)
{
	FakeDisplayWindow window(Width, Height, 1.0);
	BitmapCanvas canvas;
	canvas.Attach(&window);
	for (auto _ : state)
	{
		canvas.Begin(Colorf(0.9f, 0.9f, 0.9f, 1.0f));
		canvas.FillRect(Rect(0, 0, Width, Height), Colorf(0.2f, 0.4f, 0.6f, 1.0f));
		canvas.End();
	}
	state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillRectWindow)->Unit(benchmark::kMillisecond);
