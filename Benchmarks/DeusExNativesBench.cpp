// A native of the Deus Ex graphics context called from script: GC.DrawStretchedTexture (nine arguments)
// through the virtual machine's native call and its binder, beside the same drawing called directly, both
// into one renderer that keeps the last tile. Each run also counts the heap allocations per call.
#include "Engine.h"
#include "Package/PackageManager.h"
#include "Support/CountingOperatorNew.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/WindowFixture.h"
#include "UObject/UClass.h"
#include "UObject/UFunction.h"
#include "UObject/UPlayer.h"
#include "UObject/UGC.h"
#include "UObject/UTexture.h"
#include "UObject/WindowRenderer.h"
#include "UObject/WindowSystem.h"
#include "VM/ExpressionValue.h"
#include "VM/Frame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

using AllocationCount::Allocations;
using AllocationCount::Counting;

namespace
{
	// Keeps the last tile and counts them, without allocating.
	class LastTileRenderer : public WindowRenderer
	{
	public:
		uint64_t Tiles = 0;
		float LastX = 0.0f;

		void DrawDeviceTile(UTexture*, uint32_t, float x, float, float, float, float, float, float, float, float, const vec4&, const vec4&) override
		{
			Tiles++;
			LastX = x;
		}
		void Draw2DLine(uint32_t, bool, const vec4&, const vec3&, const vec3&) override {}
		void DrawText(UObject*, float, float&, const vec4&, uint32_t, const std::string&) override {}
		void SetCanvasSceneFrame() override {}
		void ClearDepth() override {}
		void DrawViewportWindowScene(UViewportWindow*) override {}
	};

	// The Deus Ex kit's engine with its graphics context ready to draw a 32 x 16 texture.
	struct GCDrawing
	{
		HomeScope Home;
		MiniGame Game{ { "DeusEx", 500, 1112 } };
		Engine Eng{ Game.Info };
		LastTileRenderer Renderer;
		UGC* GC = nullptr;
		UTexture* Texture = nullptr;
		UFunction* Native = nullptr;

		GCDrawing()
		{
			Eng.Viewport->SizeX = 800;
			Eng.Viewport->SizeY = 600;
			WindowSystem::SetWindowRenderer(&Renderer);
			GC = Eng.GC;
			GC->SetClipRect(0, 0, 800, 600);
			GC->SetStyle(1);
			Texture = MakeWindowTestTexture("T", 32, 16);
			UClass* cls = Eng.Packages->FindClass(NameString("Extension.GC"));
			auto found = cls ? cls->FunctionsByName.find(NameString("DrawStretchedTexture")) : decltype(cls->FunctionsByName.end()){};
			if (!cls || found == cls->FunctionsByName.end())
				throw std::runtime_error("the kit declares no GC.DrawStretchedTexture");
			Native = found->second;
		}
		~GCDrawing() { WindowSystem::SetWindowRenderer(nullptr); }
	};

	// Runs body once per iteration and reports the tiles drawn and the allocations per call.
	template<typename Body>
	void CountedLoop(benchmark::State& state, GCDrawing& drawing, Body&& body)
	{
		body(); // warmed up: the first call may build lasting state
		drawing.Renderer.Tiles = 0;
		Allocations = 0;
		Counting = true;
		for (auto _ : state)
			body();
		Counting = false;
		double calls = double(state.iterations());
		state.counters["allocs/call"] = double(Allocations) / calls;
		state.counters["tiles/call"] = double(drawing.Renderer.Tiles) / calls;
	}
}

static void BM_GCDrawStretchedTextureFromScript(benchmark::State& state)
{
	GCDrawing drawing;
	ExpressionValue args[9] = { ExpressionValue::FloatValue(10), ExpressionValue::FloatValue(20), ExpressionValue::FloatValue(64),
		ExpressionValue::FloatValue(32), ExpressionValue::FloatValue(0), ExpressionValue::FloatValue(0), ExpressionValue::FloatValue(32),
		ExpressionValue::FloatValue(16), ExpressionValue::ObjectValue(drawing.Texture) };
	CountedLoop(state, drawing, [&] { benchmark::DoNotOptimize(Frame::CallNative(drawing.Native, drawing.GC, ArrayView<ExpressionValue>(args, 9))); });
}
BENCHMARK(BM_GCDrawStretchedTextureFromScript);

static void BM_GCDrawStretchedTextureDirect(benchmark::State& state)
{
	GCDrawing drawing;
	CountedLoop(state, drawing, [&] {
		drawing.GC->DrawStretchedTexture(10, 20, 64, 32, 0, 0, 32, 16, drawing.Texture);
		benchmark::DoNotOptimize(drawing.Renderer.LastX);
	});
}
BENCHMARK(BM_GCDrawStretchedTextureDirect);
