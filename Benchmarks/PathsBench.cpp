#include "Utils/GameLaunchInfo.h"
#include "Native/NPawn.h"
#include "UObject/World/PawnPaths.h"
#include "Support/PawnWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Route finding on a synthetic map: a 32 x 32 grid of 1,024 path nodes 128 units apart on one floor, each
// joined to its four neighbours both ways at distance 128, with a walking pawn at the grid's centre and the
// destination in a corner. FindPathToward runs as a script calls it (the costs cleared, the start nodes
// found with test moves, the backward search, the route cache); beside it the search alone, and a plain
// Dijkstra search with a binary heap over the same reach graph from the same start nodes.
namespace
{
	constexpr int Side = 32;
	constexpr float Spacing = 128;

	struct GridWorld : PawnWorld
	{
		static BspBuilder Ground()
		{
			BspBuilder builder;
			builder.Slab(vec3(-Spacing, -Spacing, 0), vec3(Spacing * Side, Spacing * Side, 0), -64, 0);
			return builder;
		}

		GridWorld() : PawnWorld(Ground())
		{
			for (int y = 0; y < Side; y++)
			{
				for (int x = 0; x < Side; x++)
					Node("N" + std::to_string(x) + "_" + std::to_string(y), vec3(float(x) * Spacing, float(y) * Spacing, 40));
			}
			for (int y = 0; y < Side; y++)
			{
				for (int x = 0; x < Side; x++)
				{
					if (x + 1 < Side)
						Both(At(x, y), At(x + 1, y));
					if (y + 1 < Side)
						Both(At(x, y), At(x, y + 1));
				}
			}
			Pawn->Location() = At(Side / 2, Side / 2)->Location();
		}

		UNavigationPoint* At(int x, int y) const { return Nodes[size_t(y * Side + x)]; }

		void Both(UNavigationPoint* a, UNavigationPoint* b)
		{
			Connect(a, b, int32_t(Spacing));
			Connect(b, a, int32_t(Spacing));
		}

		UNavigationPoint* Goal() const { return At(0, 0); }
	};

	GridWorld& World()
	{
		static GridWorld world;
		return world;
	}

	// The game whose rules the searches follow: Unreal Tournament writes the route cache.
	void RunAsUnrealTournament()
	{
		GameLaunchInfo info;
		info.GameName = "UnrealTournament";
		info.EngineVersion = 436;
		info.BuildVersion = 436;
		GameLaunchInfo::SetRunning(info);
	}

	// Counts the world's test moves while it lives.
	class CountedTestMoves
	{
	public:
		CountedTestMoves()
		{
			Previous = SetPawnTestMove([this](UPawn* pawn, const vec3& delta) {
				Moves++;
				return WorldTestMove(pawn, delta);
			});
		}
		~CountedTestMoves() { SetPawnTestMove(std::move(Previous)); }

		int64_t Moves = 0;

	private:
		PawnTestMove Previous;
	};

	// The cost of the cheapest route back from the destination to a marked start node, Dijkstra's way: a
	// binary heap of (cost, node), each node settled once, over the reach entries the route search may take.
	int32_t DijkstraRouteCost(UPawn* pawn, UNavigationPoint* destination)
	{
		ULevel* level = pawn->XLevel();
		const int32_t radius = int32_t(pawn->CollisionRadius());
		const int32_t height = int32_t(pawn->CollisionHeight());
		std::unordered_map<UNavigationPoint*, int32_t> cost;
		using Entry = std::pair<int32_t, UNavigationPoint*>;
		std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
		cost[destination] = 0;
		open.push({ 0, destination });
		while (!open.empty())
		{
			auto [total, node] = open.top();
			open.pop();
			if (total != cost[node])
				continue;
			if (NavPoint::EndPoint(node))
				return total;
			for (const ReachSpec* reach : NodeReaches(node, PropOffsets_NavigationPoint.upstreamPaths, level))
			{
				if (reach->ValueA < radius || reach->ValueB < height || reach->FlagByte != 0)
					continue;
				int32_t next = total + reach->Distance;
				auto known = cost.find(reach->Start);
				if (known != cost.end() && known->second <= next)
					continue;
				cost[reach->Start] = next;
				open.push({ next, reach->Start });
			}
		}
		return -1;
	}

	void FindPathTowardOnGrid(benchmark::State& state)
	{
		RunAsUnrealTournament();
		GridWorld& world = World();
		CountedTestMoves counted;
		UObject* result = nullptr;
		int64_t searches = 0;
		// The loops hand their results to DoNotOptimize read-only: its read-write form lost the Dijkstra
		// search's int result here (it read back as the value before the loop).
		for (auto _ : state)
		{
			NPawn::FindPathToward(world.Pawn, world.Goal(), std::nullopt, std::nullopt, result);
			benchmark::DoNotOptimize(std::as_const(result));
			searches++;
		}
		if (!result)
			state.SkipWithError("no route on the grid");
		state.counters["test_moves_per_search"] = double(counted.Moves) / double(searches);
	}
	BENCHMARK(FindPathTowardOnGrid)->Unit(benchmark::kMicrosecond);

	// The start nodes marked once, then only the backward search and the route.
	void RouteSearchOnGrid(benchmark::State& state)
	{
		RunAsUnrealTournament();
		GridWorld& world = World();
		world.Pawn->ClearPaths();
		world.Pawn->MarkStartNodes();
		PathRoute route;
		for (auto _ : state)
		{
			route = SearchRoute(world.Pawn, world.Goal(), 1000);
			benchmark::DoNotOptimize(route.Nodes.data());
		}
		if (route.Nodes.empty())
			state.SkipWithError("no route on the grid");
		state.counters["route_nodes"] = double(route.Nodes.size());
		state.counters["route_cost"] = double(route.Cost);
	}
	BENCHMARK(RouteSearchOnGrid)->Unit(benchmark::kMicrosecond);

	void PlainDijkstraOnGrid(benchmark::State& state)
	{
		RunAsUnrealTournament();
		GridWorld& world = World();
		world.Pawn->ClearPaths();
		world.Pawn->MarkStartNodes();
		int32_t cost = -1;
		for (auto _ : state)
		{
			cost = DijkstraRouteCost(world.Pawn, world.Goal());
			benchmark::DoNotOptimize(std::as_const(cost));
		}
		if (cost < 0 || cost != SearchRoute(world.Pawn, world.Goal(), 1000).Cost)
			state.SkipWithError("the Dijkstra search and the route search disagree on the cost");
		state.counters["route_cost"] = double(cost);
	}
	BENCHMARK(PlainDijkstraOnGrid)->Unit(benchmark::kMicrosecond);
}
