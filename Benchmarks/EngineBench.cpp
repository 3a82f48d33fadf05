#include "Engine.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/HomeScope.h"
#include "Support/InputWorld.h"
#include "Support/MiniGame.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/UPawn.h"
#include "UObject/UProperty.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
	constexpr int ActorCount = 2000;

	// An engine on a mini game with a map of 2,000 plain actors, which no script handles.
	struct BigMap
	{
		BigMap() : Game(Options())
		{
			Game.WriteMap(PlainActorsMap("Big", ActorCount));
			E = std::make_unique<Engine>(Game.Info);
		}

		static MiniGameOptions Options()
		{
			MiniGameOptions options;
			options.Maps = true;
			return options;
		}

		HomeScope Home;
		MiniGame Game;
		std::unique_ptr<Engine> E;
	};

	BigMap& TheMap()
	{
		static BigMap map;
		return map;
	}

	// The whole map load: the package, the level info, linking the actors, the game info and begin play.
	void LoadMap(benchmark::State& state)
	{
		Engine& engine = *TheMap().E;
		URL url = engine.MakeLocalURL("Big");
		for (auto _ : state)
		{
			engine.LoadMap(url, {});
			benchmark::DoNotOptimize(engine.Maps.CurrentLevel.Level);
		}
		state.SetItemsProcessed(state.iterations() * ActorCount);
	}

	// The peer: the same package opened and every export loaded, nothing else.
	void LoadExportsAlone(benchmark::State& state)
	{
		Engine& engine = *TheMap().E;
		for (auto _ : state)
		{
			Package* package = engine.Packages()->Files().GetMapPackage("Big");
			package->LoadAllObjects();
			benchmark::DoNotOptimize(package);
		}
		state.SetItemsProcessed(state.iterations() * ActorCount);
	}
}

// Fixed counts: neither form frees its packages until a collection, which the benchmark does not run.
BENCHMARK(LoadMap)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadExportsAlone)->Iterations(30)->Unit(benchmark::kMillisecond);

namespace
{
	// The mini player with ten buttons and two axes held, as the input step of a frame writes them.
	struct HeldInput
	{
		HeldInput()
		{
			for (const char* name : Buttons)
				World.E->Input.HeldButtons[name] = int32_t(World.E->Input.HeldButtons.size()) + 1;
			for (const char* name : Axes)
				World.E->Input.HeldAxes[name] = { 300.0f, 100 };
		}

		static constexpr const char* Buttons[] = { "bFire", "bZoom", "bRun", "bLook", "bDuck", "bStrafe", "bSnapLevel", "bFreeLook",
			"bExtra0", "bExtra1" };
		static constexpr const char* Axes[] = { "aBaseX", "aBaseY" };
		InputWorld World;
	};

	HeldInput& TheHeldInput()
	{
		static HeldInput input;
		return input;
	}

	// One frame's input step: the mouse axes through the console and the bindings, then the held
	// buttons and axes written into the pawn by name.
	void InputStepTenButtonsTwoAxes(benchmark::State& state)
	{
		Engine& engine = *TheHeldInput().World.E;
		for (auto _ : state)
			engine.UpdateInput(0.01f);
		state.SetItemsProcessed(state.iterations() * 12);
	}

	// The peer: the same twelve writes through property pointers resolved once.
	void ResolvedPropertyWrites(benchmark::State& state)
	{
		HeldInput& input = TheHeldInput();
		UObject* pawn = input.World.Pawn();
		std::vector<std::pair<UBoolProperty*, void*>> buttons;
		for (const char* name : HeldInput::Buttons)
		{
			auto* prop = static_cast<UBoolProperty*>(pawn->FindProperty(NameString(name)));
			buttons.emplace_back(prop, pawn->PropertyValuePtr(prop));
		}
		std::vector<float*> axes;
		for (const char* name : HeldInput::Axes)
			axes.push_back(static_cast<float*>(pawn->PropertyValuePtrByName(NameString(name))));
		for (auto _ : state)
		{
			for (auto& [prop, value] : buttons)
				prop->SetValue(value, true);
			for (float* axis : axes)
				*axis = 300.0f;
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations() * 12);
	}
}

BENCHMARK(InputStepTenButtonsTwoAxes);
BENCHMARK(ResolvedPropertyWrites);
