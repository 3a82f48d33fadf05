// The Deus Ex window tree: the layout pass over a tree of 300 windows and the text layout of the
// graphics context, drawing the tree and moving the mouse, each beside a plain walk of the same data;
// drawing a list of 1,000 rows beside its tile calls made directly, and sizing its columns.
#include "Engine.h"
#include "Package/PackageManager.h"
#include "Support/HomeScope.h"
#include "Support/FakeDisplayWindow.h"
#include "Support/MiniGame.h"
#include "Support/RecordingWindowRenderer.h"
#include "Support/WindowFixture.h"
#include "UObject/Resources/UFont.h"
#include "UObject/Extension/UGC.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UListWindow.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/Extension/UWindow.h"
#include "UObject/Extension/WindowDrawing.h"
#include "UObject/Extension/WindowRenderer.h"
#include "UObject/Extension/WindowSystem.h"
#include "VeltrinWidgets/Core/BitmapCanvas.h"
#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

namespace
{
	constexpr int TreeWindows = 300;
	// Each window's parent is window (i - 1) / 3: six levels below the root for 300 windows.
	constexpr int Branching = 3;

	// The Deus Ex fixture's engine with a root and 300 windows under it, laid out once so that
	// nothing is marked any more.
	struct WindowTree
	{
		HomeScope Home;
		MiniGame Game{ { "DeusEx", 500, 1112 } };
		Engine Eng{ Game.Info };
		URootWindow* Root = nullptr;

		WindowTree()
		{
			Eng.Objects.Viewport->SizeX = 1920;
			Eng.Objects.Viewport->SizeY = 1080;
			UClass* window = Eng.Packages()->FindClass(NameString("Extension.Window"));
			Root = URootWindow::Create(Eng.Packages()->FindClass(NameString("Extension.RootWindow")), nullptr);
			std::vector<UWindow*> windows = { Root };
			for (int i = 1; i <= TreeWindows; i++)
			{
				UWindow* child = windows[size_t((i - 1) / Branching)]->NewChild(window);
				child->SetWindowAlignments(uint8_t(i % 3), uint8_t(i % 2), 2.0f, 3.0f);
				child->ConfigureChild(float(i % 7), float(i % 5), 20.0f, 10.0f);
				windows.push_back(child);
			}
			Root->ConfigureTree();
		}
	};

	// The same tree as plain structs with the fields the layout pass reads, walked by raw pointers.
	struct PlainWindow
	{
		PlainWindow* FirstChild = nullptr;
		PlainWindow* NextSibling = nullptr;
		PlainWindow* Parent = nullptr;
		float X = 0, Y = 0, Width = 0, Height = 0, HMargin0 = 0, HMargin1 = 0, VMargin0 = 0, VMargin1 = 0;
		float LayoutX = 0, LayoutY = 0;
		uint8_t HAlign = 0, VAlign = 0;
		bool Visible = true, NeedsReconfigure = false, AwaitingReady = false, Configured = true;
	};

	void PlainLayout(PlainWindow* w, float widescreen)
	{
		if (!w->Visible)
			return;
		if (PlainWindow* p = w->Parent)
		{
			float pw = p->Width, ph = p->Height, dx = 0.0f;
			if (!p->Parent)
			{
				float d = widescreen - pw;
				if (d >= 0.0f)
				{
					dx = -std::round(d * 0.5f);
					pw += d;
				}
			}
			float x = w->HAlign == 1 ? (pw - w->Width) * 0.5f + w->X : w->HAlign == 2 ? pw - w->HMargin1 - w->Width - w->X : w->HMargin0 + w->X;
			float y = w->VAlign == 1 ? (ph - w->Height) * 0.5f + w->Y : w->VAlign == 2 ? ph - w->VMargin1 - w->Height - w->Y : w->VMargin0 + w->Y;
			w->LayoutX = x + dx;
			w->LayoutY = y;
		}
		bool needs = w->NeedsReconfigure;
		for (PlainWindow* c = w->FirstChild; c; c = c->NextSibling)
			benchmark::DoNotOptimize(needs || (c->AwaitingReady && !c->Configured));
		for (PlainWindow* c = w->FirstChild; c; c = c->NextSibling)
			PlainLayout(c, widescreen);
	}
}

static void BM_ConfigureTree300(benchmark::State& state)
{
	WindowTree tree;
	for (auto _ : state)
		tree.Root->ConfigureTree();
}
BENCHMARK(BM_ConfigureTree300);

static void BM_ConfigureTree300Floor(benchmark::State& state)
{
	std::vector<PlainWindow> windows(TreeWindows + 1);
	windows[0].Width = 720;
	windows[0].Height = 540;
	std::vector<PlainWindow*> lastChild(windows.size(), nullptr);
	for (int i = 1; i <= TreeWindows; i++)
	{
		PlainWindow& w = windows[size_t(i)];
		PlainWindow& parent = windows[size_t((i - 1) / Branching)];
		w.Parent = &parent;
		w.HAlign = uint8_t(i % 3);
		w.VAlign = uint8_t(i % 2);
		w.HMargin0 = w.HMargin1 = 2.0f;
		w.VMargin0 = w.VMargin1 = 3.0f;
		w.X = float(i % 7);
		w.Y = float(i % 5);
		w.Width = 20.0f;
		w.Height = 10.0f;
		PlainWindow*& last = lastChild[size_t((i - 1) / Branching)];
		(last ? last->NextSibling : parent.FirstChild) = &w;
		last = &w;
	}
	for (auto _ : state)
	{
		PlainLayout(&windows[0], 960.0f);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_ConfigureTree300Floor);

namespace
{
	// 4 KB of words with 100 "|n" codes among them.
	std::string LayoutBenchText()
	{
		std::string text;
		const char* words[] = { "alpha", "beta", "gamma", "delta", "epsilon", "zeta" };
		for (int i = 0; text.size() < 4096; i++)
		{
			text += words[i % 6];
			text += (i % 7 == 6 && std::count(text.begin(), text.end(), '|') < 100) ? "|n" : " ";
		}
		return text;
	}
}

static void BM_LayoutTextMeasure4K(benchmark::State& state)
{
	WindowTree tree;
	UGC* gc = tree.Eng.Extension.GC;
	UFont* font = MakeWindowTestFont("F");
	gc->SetFont(font);
	gc->EnableWordWrap(true);
	std::string text = LayoutBenchText();
	for (auto _ : state)
		benchmark::DoNotOptimize(gc->LayoutText(font, text, Color(255, 255, 255, 255), 0, true, 0.0f, 0.0f, 300.0f));
	state.counters["bytes/s"] = benchmark::Counter(double(text.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayoutTextMeasure4K);

static void BM_LayoutTextFloor(benchmark::State& state)
{
	// A plain scan of the same bytes summing glyph widths from a table, breaking at 300.
	std::string text = LayoutBenchText();
	float widths[256];
	for (float& w : widths)
		w = 5.0f;
	widths[uint8_t(' ')] = 3.0f;
	for (auto _ : state)
	{
		float line = 0.0f, lines = 0.0f;
		for (char c : text)
		{
			line += widths[uint8_t(c)];
			if (line > 300.0f || c == '|')
			{
				line = 0.0f;
				lines += 10.0f;
			}
		}
		benchmark::DoNotOptimize(lines);
	}
	state.counters["bytes/s"] = benchmark::Counter(double(text.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayoutTextFloor);

static void BM_CanvasMeasureText4K(benchmark::State& state)
{
	if (!std::filesystem::exists(std::string(NotoFontResourceLoader::DefaultFolder) + "/NotoSans-Regular.ttf"))
	{
		state.SkipWithError("the Noto fonts are not installed");
		return;
	}
	ResourceLoader::Set(std::make_unique<NotoFontResourceLoader>());
	{
		FakeDisplayWindow window{ 640, 32, 1.0 };
		BitmapCanvas canvas;
		canvas.Attach(&window);
		canvas.Begin(Colorf(1.0f, 1.0f, 1.0f, 1.0f));
		std::shared_ptr<Font> font = Font::Create("Noto Sans", 16.0);
		std::string text = LayoutBenchText();
		benchmark::DoNotOptimize(canvas.MeasureText(font, text));
		for (auto _ : state)
			benchmark::DoNotOptimize(canvas.MeasureText(font, text));
		state.counters["bytes/s"] = benchmark::Counter(double(text.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
	}
	ResourceLoader::Set(nullptr);
}
BENCHMARK(BM_CanvasMeasureText4K);

namespace
{
	// A window renderer that only counts its tiles.
	class CountingRenderer : public WindowRenderer
	{
	public:
		void DrawDeviceTile(UTexture*, uint32_t, float, float, float, float, float, float, float, float, float, const vec4&, const vec4&) override
		{
			Tiles++;
		}
		void Draw2DLine(uint32_t, bool, const vec4&, const vec3&, const vec3&) override {}
		void DrawText(UObject*, float, float&, const vec4&, uint32_t, const std::string&) override {}
		void SetCanvasSceneFrame() override {}
		void ClearDepth() override {}
		void DrawViewportWindowScene(UViewportWindow*) override {}
		size_t Tiles = 0;
	};

	// The 300 windows of WindowTree, each with a background drawn natively.
	struct DrawnWindowTree : WindowTree
	{
		UTexture* Texture = MakeWindowTestTexture("Background", 16, 16);
		CountingRenderer Renderer;

		DrawnWindowTree()
		{
			std::vector<UWindow*> pending = { Root };
			while (!pending.empty())
			{
				UWindow* w = pending.back();
				pending.pop_back();
				if (w != Root)
				{
					// Each window covers its parent, so every background is drawn whole.
					w->SetBackground(Texture);
					w->SetWindowAlignments(0, 0, 0.0f, 0.0f);
					w->ConfigureChild(0.0f, 0.0f, 20.0f, 10.0f);
				}
				w->ForEachChild([&](UWindow* child) { pending.push_back(child); });
			}
			WindowSystem::SetWindowRenderer(&Renderer);
			WindowDrawing::PrepareWindows();
		}
		~DrawnWindowTree() { WindowSystem::SetWindowRenderer(nullptr); }
	};
}

static void BM_DrawWindows300(benchmark::State& state)
{
	DrawnWindowTree tree;
	for (auto _ : state)
		WindowDrawing::DrawWindows();
	state.counters["tiles"] = double(tree.Renderer.Tiles) / double(state.iterations());
}
BENCHMARK(BM_DrawWindows300);

static void BM_DrawWindows300Floor(benchmark::State& state)
{
	// The same number of tile calls made directly on the renderer.
	DrawnWindowTree tree;
	WindowDrawing::DrawWindows();
	size_t tiles = tree.Renderer.Tiles;
	WindowRenderer* renderer = &tree.Renderer;
	// The calls go through the interface as the graphics context's do, not inlined into a counter.
	benchmark::DoNotOptimize(renderer);
	vec4 white(1.0f, 1.0f, 1.0f, 1.0f), fog(0.0f, 0.0f, 0.0f, 0.0f);
	for (auto _ : state)
	{
		for (size_t i = 0; i < tiles; i++)
			renderer->DrawDeviceTile(tree.Texture, 2048, float(i % 100), 10.0f, 20.0f, 10.0f, 0.0f, 0.0f, 20.0f, 10.0f, 1.0f, white, fog);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_DrawWindows300Floor);

static void BM_MoveMouse1000(benchmark::State& state)
{
	WindowTree tree;
	for (auto _ : state)
	{
		for (int i = 0; i < 1000; i++)
			tree.Root->MoveMouse(float(i % 700), float(i % 500));
	}
}
BENCHMARK(BM_MoveMouse1000);

static void BM_ConfigureTree1000(benchmark::State& state)
{
	WindowTree tree;
	for (auto _ : state)
	{
		for (int i = 0; i < 1000; i++)
			tree.Root->ConfigureTree();
	}
}
BENCHMARK(BM_ConfigureTree1000);

namespace
{
	// One tile call as the graphics context hands it to the renderer.
	struct TileCall
	{
		UTexture* Texture;
		uint32_t PolyFlags;
		float X, Y, Width, Height, U, V, UExtent, VExtent, Depth;
		vec4 Color, Fog;
	};

	// A window renderer that keeps the tile calls it gets.
	class CapturingRenderer : public CountingRenderer
	{
	public:
		void DrawDeviceTile(UTexture* texture, uint32_t polyFlags, float x, float y, float width, float height, float u, float v, float uExtent,
			float vExtent, float depth, const vec4& color, const vec4& fog) override
		{
			Calls.push_back({ texture, polyFlags, x, y, width, height, u, v, uExtent, vExtent, depth, color, fog });
		}
		std::vector<TileCall> Calls;
	};

	// A list of 1,000 rows of four fields in the fixture's font, one row focused and one selected, with a
	// clip rectangle that keeps every row.
	struct ListOf1000 : WindowTree
	{
		RecordingWindowRenderer Recorder;
		UListWindow* List = nullptr;

		ListOf1000()
		{
			List = UObject::Cast<UListWindow>(Root->NewChild(Eng.Packages()->FindClass(NameString("Extension.ListWindow"))));
			List->SetFont(MakeWindowTestFont("F"));
			List->SetNumColumns(4);
			for (int32_t j = 0; j < 4; j++)
				List->SetColumnWidth(j, 60.0f);
			List->SetFieldMargins(2.0f, 0.0f);
			const char* words[] = { "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta" };
			for (int i = 0; i < 1000; i++)
			{
				std::string text;
				for (int j = 0; j < 4; j++)
					text += std::string(words[(i + j) % 7]) + (j < 3 ? ";" : "");
				List->AddRow(text);
			}
			List->SetFocusRow(5);
			List->SelectRow(7);
			List->ConfigureChild(0.0f, 0.0f, 240.0f, 10000.0f);
			WindowSystem::SetWindowRenderer(&Recorder);
		}
		~ListOf1000() { WindowSystem::SetWindowRenderer(nullptr); }

		void Draw()
		{
			UGC* gc = Eng.Extension.GC;
			WindowDrawing::ResetWindowGC(List, 0.0f, 0.0f);
			gc->SetClipRect(0.0f, 0.0f, 100000.0f, 100000.0f);
			List->DrawWindow(gc);
		}
	};
}

static void BM_ListDrawWindow1000(benchmark::State& state)
{
	ListOf1000 list;
	for (auto _ : state)
	{
		list.Recorder.Lines.clear();
		list.Draw();
	}
	state.counters["tiles"] = double(list.Recorder.Lines.size());
}
BENCHMARK(BM_ListDrawWindow1000);

static void BM_ListDrawWindow1000Floor(benchmark::State& state)
{
	// The same tile calls made directly on the recording renderer.
	ListOf1000 list;
	CapturingRenderer capture;
	WindowSystem::SetWindowRenderer(&capture);
	list.Draw();
	WindowSystem::SetWindowRenderer(&list.Recorder);
	WindowRenderer* renderer = &list.Recorder;
	benchmark::DoNotOptimize(renderer);
	for (auto _ : state)
	{
		list.Recorder.Lines.clear();
		for (const TileCall& c : capture.Calls)
			renderer->DrawDeviceTile(c.Texture, c.PolyFlags, c.X, c.Y, c.Width, c.Height, c.U, c.V, c.UExtent, c.VExtent, c.Depth, c.Color, c.Fog);
		benchmark::ClobberMemory();
	}
	state.counters["tiles"] = double(capture.Calls.size());
}
BENCHMARK(BM_ListDrawWindow1000Floor);

static void BM_ListExpandColumns1000(benchmark::State& state)
{
	ListOf1000 list;
	list.List->EnableAutoExpandColumns();
	for (auto _ : state)
	{
		list.List->ColumnsNeedExpanding = true;
		list.List->ExpandColumns();
	}
	state.counters["fields/s"] = benchmark::Counter(4000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListExpandColumns1000);
