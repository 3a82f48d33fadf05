#include "Engine.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "UObject/ULevel.h"

#include <benchmark/benchmark.h>

#include <memory>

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
			benchmark::DoNotOptimize(engine.CurrentLevel.Level);
		}
		state.SetItemsProcessed(state.iterations() * ActorCount);
	}

	// The peer: the same package opened and every export loaded, nothing else.
	void LoadExportsAlone(benchmark::State& state)
	{
		Engine& engine = *TheMap().E;
		for (auto _ : state)
		{
			Package* package = engine.Packages->GetMapPackage("Big");
			package->LoadAllObjects();
			benchmark::DoNotOptimize(package);
		}
		state.SetItemsProcessed(state.iterations() * ActorCount);
	}
}

// Fixed counts: neither form frees its packages until a collection, which the benchmark does not run.
BENCHMARK(LoadMap)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadExportsAlone)->Iterations(30)->Unit(benchmark::kMillisecond);
