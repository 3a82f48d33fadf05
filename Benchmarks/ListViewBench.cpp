/*
 * Times repaints of a list view whose row count is the only thing that differs between the two
 * benchmarks. ListScene installs a fake display backend, resources and a theme as process-wide
 * state, builds the window on top of them and takes them down again. PaintList builds one scene
 * outside the timed loop and repaints it in each iteration.
 */
#include "Support/FakeDisplayWindow.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"
#include "VeltrinWidgets/Widgets/ListView.h"

#include <benchmark/benchmark.h>

// Painting a list view of 100,000 rows beside one of 30 rows in the same 600 x 600 window: only the
// rows inside the body are visited, so both cost about the same.

namespace
{
	struct ListScene
	{
		explicit ListScene(int rows)
		{
			auto backend = std::make_unique<FakeDisplayBackend>();
			DisplayBackend::Set(std::move(backend));
			ResourceLoader::Set(std::make_unique<NotoFontResourceLoader>());
			WidgetTheme::SetTheme(std::make_unique<LightWidgetTheme>());
			Window = new Widget(nullptr, WidgetType::Window);
			// The cast relies on the fake backend installed above being the one that supplies the
			// window.
			static_cast<FakeDisplayWindow*>(Window->GetDisplayWindow())->SetWindowFrame(Rect(0, 0, 600, 600));
			auto* list = new ListView(Window);
			list->SetFrameGeometry(Rect(0, 0, 600, 600));
			list->SetColumn(0, "Name", 200);
			list->SetColumn(1, "Size", 100);
			list->SetColumn(2, "Path", 300);
			list->ShowHeader(true);
			for (int i = 0; i < rows; i++)
				list->AddItem({ "Row " + std::to_string(i), std::to_string(i), "/games/row" + std::to_string(i) });
			// Selecting and scrolling to the middle row, 50000 or 15, puts the view away from the
			// start of the list.
			list->SetSelectedItem(rows / 2);
			list->ScrollToItem(rows / 2);
		}
		~ListScene()
		{
			// The window goes first, while the theme, resources and backend it was built with are
			// still installed.
			delete Window;
			WidgetTheme::SetTheme(nullptr);
			ResourceLoader::Set(nullptr);
			DisplayBackend::Set(nullptr);
		}

		Widget* Window = nullptr;
	};

	void PaintList(benchmark::State& state, int rows)
	{
		ListScene scene(rows);
		for (auto _ : state)
			scene.Window->Repaint();
		state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	}
}

static void BM_PaintListView100000Rows(benchmark::State& state)
{
	PaintList(state, 100000);
}
BENCHMARK(BM_PaintListView100000Rows)->Unit(benchmark::kMillisecond);

static void BM_PaintListView30Rows(benchmark::State& state)
{
	PaintList(state, 30);
}
BENCHMARK(BM_PaintListView30Rows)->Unit(benchmark::kMillisecond);
