/*
 * Checks that traces and overlap tests through the world's CollisionHash make no operator new
 * calls once the same queries have run before. A room with boxes, pawns and a mover is built
 * first, then one fixed set of queries runs twice, and only the second run is counted.
 */
#include "Collision/CollisionHash.h"
#include "Support/CollisionWorld.h"
#include "Support/CountingOperatorNew.h"
#include "UObject/Level/ULevel.h"

#include <gtest/gtest.h>

// This test program counts the allocations made through operator new while a test asks it to.
using AllocationCount::Allocations;
using AllocationCount::Counting;

TEST(TraceAllocations, WarmedUpTracesWithFewHitsAllocateNothing)
{
	CollisionWorld world;
	BspBuilder builder;
	builder.Room(vec3(-2000, -2000, -500), vec3(2000, 2000, 500));
	for (int i = 0; i < 6; i++)
		builder.Box(vec3(-1500.0f + i * 500, -100, -500), vec3(-1400.0f + i * 500, 100, 200));
	world.Build(builder);
	for (int i = 0; i < 10; i++)
		world.Spawn("Pawn", "Pawn" + std::to_string(i), vec3(-1800.0f + i * 370, 30.0f * i - 150, -460), 17, 39);
	world.SpawnMover("Mover0", vec3(0, 400, 0), vec3(-50, -10, -100), vec3(50, 10, 100));
	CollisionHash& hash = world.Level->Hash;

	uint64_t hits = 0;
	// The queries depend on nothing but i, so both runs ask for exactly the same work.
	auto run = [&] {
		for (int i = 0; i < 40; i++)
		{
			vec3 start(-1900.0f + i * 90, -300.0f + i * 15, -450.0f + i * 5);
			vec3 end(1900.0f - i * 70, 450.0f - i * 20, 300.0f - i * 10);
			TraceHitList line = hash.Trace(start, end, true, true, 0, 0, false);
			TraceHitList box = hash.Trace(start, end, true, true, 39, 17, false);
			hits += line.size() + box.size();
			hits += hash.FastTrace(nullptr, true, true, false, start, end) ? 1 : 0;
			hits += hash.TraceFirstBlocking(start, end, nullptr, vec3(17, 17, 39), TraceFilter { true, true, true, true, false, false }).Actor ? 1 : 0;
			hits += hash.OverlapTest(start, true, true, 0, 39, 17).size();
		}
	};
	run();
	// If nothing were hit, a count of zero would prove nothing about storing hits.
	ASSERT_GT(hits, 0u);
	Allocations = 0;
	Counting = true;
	run();
	// Counting stops before the check, so that allocations made by the test framework stay out of
	// the number.
	Counting = false;
	EXPECT_EQ(Allocations, 0u);
}
