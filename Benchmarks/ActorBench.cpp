#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "VM/Iterators.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
	// A level that has begun play, with 200 pawns filed in its collision hash around the spawn point.
	struct Level
	{
		Level()
		{
			World.LevelInfo->XLevel() = World.Level;
			World.LevelInfo->Level() = World.LevelInfo;
			World.LevelInfo->bBegunPlay() = true;
			for (int i = 0; i < 200; i++)
				World.Spawn("Pawn", "Standing" + std::to_string(i), vec3(float(i % 20) * 50, float(i / 20) * 50, 0), 17, 39);
			Pawn = CollisionWorld::Packages().FindClass(NameString("Engine.Pawn"));
			Pawn->LoadNow();
		}

		CollisionWorld World;
		UClass* Pawn = nullptr;
	};

	Level& TheLevel()
	{
		static Level level;
		return level;
	}

	// Spawning a pawn with its begin-play events, filing it in the level and the hash, then destroying it.
	// The emptied slot at the end of the list is dropped as the level's compaction would.
	void SpawnAndDestroy(benchmark::State& state)
	{
		Level& level = TheLevel();
		for (auto _ : state)
		{
			UActor* actor = level.World.LevelInfo->Spawn(level.Pawn, nullptr, {}, vec3(500, 250, 0));
			benchmark::DoNotOptimize(actor);
			actor->Destroy();
			if (!level.World.Level->Actors.empty() && !level.World.Level->Actors.back())
				level.World.Level->Actors.pop_back();
		}
		state.SetItemsProcessed(state.iterations());
	}

	// The peer: only the object of the same class, created in the same package with its property data.
	void NewObjectAlone(benchmark::State& state)
	{
		Level& level = TheLevel();
		::Package* package = level.World.LevelInfo->Package;
		int n = 0;
		for (auto _ : state)
			benchmark::DoNotOptimize(package->NewObject(NameString("Peer" + std::to_string(n++)), level.Pawn, ObjectFlags(0x4000), true));
		state.SetItemsProcessed(state.iterations());
	}
}

namespace
{
	// A level of 10,000 listed actors, every other one a pawn, on a grid of 100 x 100 spaced 32 units apart.
	struct CrowdedLevel
	{
		CrowdedLevel()
		{
			for (int i = 0; i < 10000; i++)
			{
				UActor* actor = World.Spawn(i % 2 ? "Decoration" : "Pawn", "Crowd" + std::to_string(i), vec3(float(i % 100) * 32, float(i / 100) * 32, 0), 8, 8);
				actor->ActorIndex = int32_t(World.Level->Actors.size());
				World.Level->Actors.push_back(actor);
			}
			Pawn = CollisionWorld::Packages().FindClass(NameString("Engine.Pawn"));
			Pawn->LoadNow();
		}

		CollisionWorld World;
		UClass* Pawn = nullptr;
		const vec3 Centre = vec3(1600, 1600, 0);
		const float Radius = 500;
	};

	CrowdedLevel& TheCrowd()
	{
		static CrowdedLevel level;
		return level;
	}

	template<typename Make>
	void RunLoop(benchmark::State& state, Make make)
	{
		CrowdedLevel& level = TheCrowd();
		UObject* out = nullptr;
		int64_t yielded = 0;
		for (auto _ : state)
		{
			std::unique_ptr<Iterator> iterator = make(level, &out);
			while (iterator->Next())
				yielded++;
			benchmark::DoNotOptimize(out);
		}
		state.counters["yields"] = double(yielded) / double(state.iterations());
		state.SetItemsProcessed(state.iterations() * int64_t(level.World.Level->Actors.size()));
	}

	// The pawns of the level through a foreach loop's iterator, and through a plain loop with IsA.
	void AllActorsOfClass(benchmark::State& state)
	{
		RunLoop(state, [](CrowdedLevel& level, UObject** out) { return std::make_unique<AllActorsIterator>(level.World.Level, level.Pawn, out); });
	}

	void PlainLoopIsA(benchmark::State& state)
	{
		CrowdedLevel& level = TheCrowd();
		int64_t found = 0;
		for (auto _ : state)
		{
			for (UActor* actor : level.World.Level->Actors)
			{
				if (actor && actor->IsA(level.Pawn->Name))
					benchmark::DoNotOptimize(++found);
			}
		}
		state.counters["yields"] = double(found) / double(state.iterations());
		state.SetItemsProcessed(state.iterations() * int64_t(level.World.Level->Actors.size()));
	}

	// The pawns within 500 units of the middle, gathered when the loop starts, and by a plain loop.
	void RadiusActorsOfClass(benchmark::State& state)
	{
		RunLoop(state, [](CrowdedLevel& level, UObject** out) {
			return std::make_unique<RadiusActorsIterator>(level.World.Level, level.Pawn, out, level.Radius, level.Centre);
		});
	}

	void PlainLoopIsAInRadius(benchmark::State& state)
	{
		CrowdedLevel& level = TheCrowd();
		int64_t found = 0;
		for (auto _ : state)
		{
			for (UActor* actor : level.World.Level->Actors)
			{
				if (actor && actor->IsA(level.Pawn->Name) && length(actor->Location() - level.Centre) <= level.Radius)
					benchmark::DoNotOptimize(++found);
			}
		}
		state.counters["yields"] = double(found) / double(state.iterations());
		state.SetItemsProcessed(state.iterations() * int64_t(level.World.Level->Actors.size()));
	}
}

BENCHMARK(AllActorsOfClass);
BENCHMARK(PlainLoopIsA);
BENCHMARK(RadiusActorsOfClass);
BENCHMARK(PlainLoopIsAInRadius);

// Fixed counts: neither form frees its objects until a collection, which the benchmark does not run.
BENCHMARK(SpawnAndDestroy)->Iterations(20000);
BENCHMARK(NewObjectAlone)->Iterations(20000);
