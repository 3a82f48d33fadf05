#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "UObject/UActor.h"
#include "UObject/UClass.h"
#include "UObject/ULevel.h"
#include "UObject/ULevelInfo.h"

#include <benchmark/benchmark.h>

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

// Fixed counts: neither form frees its objects until a collection, which the benchmark does not run.
BENCHMARK(SpawnAndDestroy)->Iterations(20000);
BENCHMARK(NewObjectAlone)->Iterations(20000);
