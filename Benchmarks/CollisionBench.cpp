/*
 * Times line, extent and fast traces through a level's collision hash against brute-force loops
 * over the actors and BSP nodes. The benchmarks share one arena, built on first use outside the
 * timed loops, and walk the same segments in the same order, so each pair compares like with like.
 * The brute forms first turn a segment into a double-precision origin, direction and length.
 */
#include "Collision/ActorCollision.h"
#include "Collision/BspTrace.h"
#include "Collision/CollisionHash.h"
#include "Support/CollisionWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
	// An arena of 8192 × 8192 units with 40 pillars and 500 pawns, and 256 segments of up to 1500 units
	// between random points in it.
	struct Arena
	{
		Arena()
		{
			// The fixed seed gives each run of a build the same arena. Pillars, pawns and segments
			// draw from this one generator in turn, so changing an earlier count or draw moves
			// what comes after it.
			std::mt19937 random(35);
			std::uniform_real_distribution<float> coordinate(-4000, 4000);
			BspBuilder builder;
			builder.Room(vec3(-4096, -4096, -512), vec3(4096, 4096, 512));
			for (int i = 0; i < 40; i++)
			{
				// Coordinates stop at 4000 and the walls are at 4096, so a pillar 96 wide reaches
				// the wall at most. Its top is at -512 + 700 = 188, below the ceiling at 512.
				vec3 at(coordinate(random), coordinate(random), -512);
				builder.Box(at, at + vec3(96, 96, 700));
			}
			World.Build(builder);
			for (int i = 0; i < 500; i++)
				Actors.push_back(World.Spawn("Pawn", "Pawn" + std::to_string(i), vec3(coordinate(random), coordinate(random), -473), 17, 39));
			std::uniform_real_distribution<float> offset(-1000, 1000);
			for (int i = 0; i < 256; i++)
			{
				vec3 start(coordinate(random), coordinate(random), -450);
				// The rise of 20 keeps each segment at least that long even when both offsets are
				// near zero, so Direction does not divide by zero.
				Segments.push_back({ start, start + vec3(offset(random), offset(random), 20) });
			}
		}

		CollisionHash& Hash() { return World.Level->Hash; }
		UModel* Model() { return World.Level->Model; }

		CollisionWorld World;
		std::vector<UActor*> Actors;
		std::vector<std::pair<vec3, vec3>> Segments;
	};

	Arena& Fixture()
	{
		static Arena arena;
		return arena;
	}

	// Start and end must differ, since the delta is divided by its length. A delta of (300, 400,
	// 0) gives length 500 and dir (0.6, 0.8, 0).
	void Direction(const vec3& start, const vec3& end, dvec3& origin, dvec3& dir, double& length)
	{
		origin = dvec3(start.x, start.y, start.z);
		dvec3 delta = dvec3(end.x, end.y, end.z) - origin;
		length = std::sqrt(dot(delta, delta));
		dir = delta / length;
	}

	// The same tests without the hash and without the tree: every actor, and every polygon or hull.
	TraceHitList BruteTrace(Arena& a, const vec3& start, const vec3& end, float height, float radius)
	{
		dvec3 origin, dir;
		double length;
		Direction(start, end, origin, dir, length);
		TraceHitList hits;
		for (UActor* actor : a.Actors)
			TraceActor(actor, origin, dir, true, true, 0, length + 1, height, radius, false, hits);
		BspTraceContext context { a.World.LevelInfo, a.Model() };
		// One unit past the segment's end, to match the limit of length + 1 in the other tests.
		dvec3 to = origin + dir * (length + 1);
		for (int32_t i = 0; i < int32_t(a.Model()->Nodes.size()); i++)
		{
			const BspNode& node = a.Model()->Nodes[uint64_t(i)];
			// A trace without extent tests node polygons; one with an extent tests only the hulls
			// of nodes whose CollisionBound is not negative.
			if (height == 0 && radius == 0)
			{
				double t = context.PolygonHitDistance(origin, dir, node, 0, length + 1);
				if (t < length + 1)
					hits.Add({ float(t), vec3(), a.World.LevelInfo, &node, &node });
			}
			else if (node.CollisionBound >= 0)
				context.TestHull(i, hits, 0, length + 1, origin, to, dvec3(radius, radius, height));
		}
		// Hits were added in actor and node order, not along the line.
		hits.SortByTime();
		return hits;
	}

	// Returns at the first hit, actors before polygons, so list order affects the time but not the
	// answer. Distances start at 0.01 here, where BruteTrace starts at 0.
	bool BruteFastTrace(Arena& a, const vec3& start, const vec3& end)
	{
		dvec3 origin, dir;
		double length;
		Direction(start, end, origin, dir, length);
		TraceHitList hits;
		for (UActor* actor : a.Actors)
		{
			TraceActor(actor, origin, dir, true, true, 0.01f, length + 1, 0, 0, false, hits);
			if (!hits.empty())
				return true;
		}
		BspTraceContext context { a.World.LevelInfo, a.Model() };
		for (const BspNode& node : a.Model()->Nodes)
		{
			double t = context.PolygonHitDistance(origin, dir, node, 0.01f, length + 1);
			if (t < length + 1)
				return true;
		}
		return false;
	}
}

static void BM_HashLineTrace(benchmark::State& state)
{
	Arena& a = Fixture();
	size_t i = 0;
	for (auto _ : state)
	{
		// The index wraps after 256 segments, so the 257th iteration traces segment 0 again.
		const auto& s = a.Segments[i++ % a.Segments.size()];
		benchmark::DoNotOptimize(a.Hash().Trace(s.first, s.second, true, true, 0, 0, false).size());
	}
	state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_HashLineTrace);

static void BM_BruteLineTrace(benchmark::State& state)
{
	Arena& a = Fixture();
	size_t i = 0;
	for (auto _ : state)
	{
		const auto& s = a.Segments[i++ % a.Segments.size()];
		benchmark::DoNotOptimize(BruteTrace(a, s.first, s.second, 0, 0).size());
	}
	state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BruteLineTrace);

static void BM_HashExtentTrace(benchmark::State& state)
{
	Arena& a = Fixture();
	size_t i = 0;
	for (auto _ : state)
	{
		const auto& s = a.Segments[i++ % a.Segments.size()];
		benchmark::DoNotOptimize(a.Hash().Trace(s.first, s.second, true, true, 39, 17, false).size());
	}
	state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_HashExtentTrace);

static void BM_BruteExtentTrace(benchmark::State& state)
{
	Arena& a = Fixture();
	size_t i = 0;
	for (auto _ : state)
	{
		const auto& s = a.Segments[i++ % a.Segments.size()];
		// Height comes before radius here. Being nonzero, they send BruteTrace down its hull
		// branch.
		benchmark::DoNotOptimize(BruteTrace(a, s.first, s.second, 39, 17).size());
	}
	state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BruteExtentTrace);

static void BM_HashFastTrace(benchmark::State& state)
{
	Arena& a = Fixture();
	size_t i = 0;
	for (auto _ : state)
	{
		const auto& s = a.Segments[i++ % a.Segments.size()];
		benchmark::DoNotOptimize(a.Hash().FastTrace(nullptr, true, true, false, s.first, s.second));
	}
	state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_HashFastTrace);

static void BM_BruteFastTrace(benchmark::State& state)
{
	Arena& a = Fixture();
	size_t i = 0;
	for (auto _ : state)
	{
		const auto& s = a.Segments[i++ % a.Segments.size()];
		benchmark::DoNotOptimize(BruteFastTrace(a, s.first, s.second));
	}
	state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BruteFastTrace);
