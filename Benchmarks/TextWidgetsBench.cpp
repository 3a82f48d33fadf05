/*
 * Times text layout, text measuring and a clipboard paste through a real widget window on a fake
 * display backend. Each benchmark builds its own Scene, which installs the global backend,
 * resource loader and theme before it creates the window, and takes them down after deleting it.
 * The layout and measuring cases use the window's canvas directly, while the paste case sends key
 * events through the backend to a focused LineEdit.
 */
#include "Support/FakeDisplayWindow.h"
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"
#include "VeltrinWidgets/Core/Widget.h"
#include "VeltrinWidgets/Text/SpanLayout.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"
#include "VeltrinWidgets/Widgets/LineEdit.h"

#include <benchmark/benchmark.h>

// Text on the system's Noto fonts: a 10 KB paragraph laid out by SpanLayout at width 600 beside one
// MeasureText of the same text, and 10,000 characters pasted into a LineEdit followed by End.

namespace
{
	std::string Paragraph()
	{
		const char* words[] = { "lorem", "ipsum", "dolor", "sit", "amet,", "consectetur", "adipiscing", "elit." };
		std::string text;
		// The size is tested before each word, so the text ends just past the limit: 179 rounds of
		// 57 bytes give 10,203, and six more words bring it to 10,243.
		for (size_t i = 0; text.size() < 10240; i++)
			text += std::string(words[i % 8]) + " ";
		return text;
	}

	struct Scene
	{
		Scene()
		{
			auto backend = std::make_unique<FakeDisplayBackend>();
			// Keeps a plain pointer for posting events, since ownership moves to DisplayBackend on
			// the next line.
			Backend = backend.get();
			DisplayBackend::Set(std::move(backend));
			ResourceLoader::Set(std::make_unique<NotoFontResourceLoader>());
			WidgetTheme::SetTheme(std::make_unique<LightWidgetTheme>());
			Window = new Widget(nullptr, WidgetType::Window);
			FakeWindow()->SetWindowFrame(Rect(0, 0, 800, 600));
			TextCanvas = Window->GetCanvas();
			TextFont = Font::Create("system", 13.0);
		}
		~Scene()
		{
			delete Window;
			WidgetTheme::SetTheme(nullptr);
			ResourceLoader::Set(nullptr);
			DisplayBackend::Set(nullptr);
		}

		// The unchecked cast relies on the constructor having installed the fake backend before
		// creating the window.
		FakeDisplayWindow* FakeWindow() const { return static_cast<FakeDisplayWindow*>(Window->GetDisplayWindow()); }

		FakeDisplayBackend* Backend = nullptr;
		Widget* Window = nullptr;
		::Canvas* TextCanvas = nullptr;
		std::shared_ptr<Font> TextFont;
	};
}

static void BM_SpanLayoutParagraph10KB(benchmark::State& state)
{
	Scene scene;
	std::string text = Paragraph();
	size_t lines = 0;
	for (auto _ : state)
	{
		// A new layout each time, so that adding the text is timed too and no spans pile up.
		SpanLayout layout;
		layout.AddText(text, scene.TextFont);
		layout.Layout(scene.TextCanvas, 600);
		lines = layout.GetLines().size();
		benchmark::DoNotOptimize(lines);
	}
	state.counters["lines"] = double(lines);
}
BENCHMARK(BM_SpanLayoutParagraph10KB)->Unit(benchmark::kMicrosecond);

static void BM_MeasureTextParagraph10KB(benchmark::State& state)
{
	Scene scene;
	std::string text = Paragraph();
	for (auto _ : state)
		benchmark::DoNotOptimize(scene.TextCanvas->MeasureText(scene.TextFont, text));
}
BENCHMARK(BM_MeasureTextParagraph10KB)->Unit(benchmark::kMicrosecond);

static void BM_LineEditPaste10000ThenEnd(benchmark::State& state)
{
	Scene scene;
	scene.Backend->Clipboard = std::string(10000, 'x');
	for (auto _ : state)
	{
		auto* edit = new LineEdit(scene.Window);
		edit->SetFrameGeometry(Rect(0, 0, 300, 24));
		edit->SetFocus();
		scene.Backend->PostKeyDown(scene.FakeWindow(), InputKey::Ctrl);
		scene.Backend->PostKeyDown(scene.FakeWindow(), InputKey::V);
		scene.Backend->PostKeyUp(scene.FakeWindow(), InputKey::V);
		scene.Backend->PostKeyUp(scene.FakeWindow(), InputKey::Ctrl);
		// Ctrl is already released here, so End arrives as a plain key.
		scene.Backend->PostKeyDown(scene.FakeWindow(), InputKey::End);
		scene.Backend->PostKeyUp(scene.FakeWindow(), InputKey::End);
		scene.Backend->ProcessEvents();
		if (edit->GetText().size() != 10000)
			state.SkipWithError("the paste did not arrive");
		delete edit;
	}
}
BENCHMARK(BM_LineEditPaste10000ThenEnd)->Unit(benchmark::kMillisecond);
