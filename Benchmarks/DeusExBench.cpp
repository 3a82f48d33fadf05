/*
 * Times reading, setting and testing bool flags in the kit's flag store against find, assign and
 * count on a std::unordered_map with the same keys. One fixture, built on first use, fills both
 * containers and serves every benchmark here, so written values and the position in the name list
 * carry over from one run to the next. Each benchmark fetches the fixture before its timed loop
 * and draws its keys through the same cursor, so that cost falls on both sides alike.
 */
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UFlag.h"
#include "VM/RunningPackages.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
	constexpr size_t FlagCount = 10000;

	// The Deus Ex kit's flag store with 10,000 bool flags named as the missions name theirs, and the
	// same names in a std::unordered_map, the peer.
	struct FlagStore
	{
		MiniGame Game{ { "DeusEx", 500, 1112 } };
		PackageManager Packages{ Game.Info };
		// Declared after Packages, whose address it takes, so it is also destroyed first.
		RunningPackagesScope Running{ &Packages };
		UFlagBase* Store = nullptr;
		std::vector<NameString> Names;
		std::unordered_map<NameString, bool> Map;

		FlagStore()
		{
			UClass* cls = Packages.GetPackage(NameString("Extension"))->GetClass(NameString("FlagBase"));
			Store = UObject::Cast<UFlagBase>(Packages.GetPackage(NameString("Transient"))->NewObject(NameString("Flags"), cls, ObjectFlags(0x4000), true));
			for (size_t i = 0; i < FlagCount; i++)
			{
				// The index keeps each name unique while the prefix cycles through 16 values: i =
				// 17 gives M1_Flag17_Played, stored as false because 17 is odd.
				Names.push_back(NameString("M" + std::to_string(i % 16) + "_Flag" + std::to_string(i) + "_Played"));
				Store->SetBool(Names.back(), i % 2 == 0, {}, {});
				Map[Names.back()] = i % 2 == 0;
			}
		}

		// The names in turn, one per call.
		const NameString& Next()
		{
			// The reference outlives the cursor's move, because Names does not grow once the
			// constructor is done.
			const NameString& name = Names[At];
			if (++At == FlagCount)
				At = 0;
			return name;
		}
		size_t At = 0;
	};

	FlagStore& Flags()
	{
		static FlagStore store;
		return store;
	}

	void FlagGetBool(benchmark::State& state)
	{
		FlagStore& flags = Flags();
		for (auto _ : state)
			benchmark::DoNotOptimize(flags.Store->GetBool(flags.Next()));
		state.SetItemsProcessed(state.iterations());
	}

	// Setting flags that exist: the look-up and the store of the value.
	void FlagSetBool(benchmark::State& state)
	{
		FlagStore& flags = Flags();
		bool value = false;
		for (auto _ : state)
		{
			benchmark::DoNotOptimize(flags.Store->SetBool(flags.Next(), value, {}, {}));
			// FlagCount is even, so within one run a name gets the same value on each pass through
			// the list.
			value = !value;
		}
		state.SetItemsProcessed(state.iterations());
	}

	void FlagCheckFlag(benchmark::State& state)
	{
		FlagStore& flags = Flags();
		for (auto _ : state)
			benchmark::DoNotOptimize(flags.Store->CheckFlag(flags.Next(), uint8_t(FlagType::Bool)));
		state.SetItemsProcessed(state.iterations());
	}

	// The peers: the same names in a std::unordered_map, looked up, assigned and tested.
	void MapFind(benchmark::State& state)
	{
		FlagStore& flags = Flags();
		for (auto _ : state)
		{
			auto found = flags.Map.find(flags.Next());
			benchmark::DoNotOptimize(found != flags.Map.end() && found->second);
		}
		state.SetItemsProcessed(state.iterations());
	}

	void MapAssign(benchmark::State& state)
	{
		FlagStore& flags = Flags();
		bool value = false;
		for (auto _ : state)
		{
			// The constructor inserted every name, so operator[] finds an entry here and never
			// adds one.
			flags.Map[flags.Next()] = value;
			value = !value;
			benchmark::ClobberMemory();
		}
		state.SetItemsProcessed(state.iterations());
	}

	void MapCount(benchmark::State& state)
	{
		FlagStore& flags = Flags();
		for (auto _ : state)
			benchmark::DoNotOptimize(flags.Map.count(flags.Next()));
		state.SetItemsProcessed(state.iterations());
	}
}

BENCHMARK(FlagGetBool);
BENCHMARK(MapFind);
BENCHMARK(FlagSetBool);
BENCHMARK(MapAssign);
BENCHMARK(FlagCheckFlag);
BENCHMARK(MapCount);
