#include "Collision/CollisionHash.h"
#include "Support/CollisionWorld.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"

#include <gtest/gtest.h>

namespace
{
	// A world with a wall whose face looking at the origin is at x = wallX.
	struct WallWorld : CollisionWorld
	{
		explicit WallWorld(float wallX = 50)
		{
			BspBuilder builder;
			builder.Box(vec3(wallX, -1000, -1000), vec3(wallX + 100, 1000, 1000));
			Build(builder);
		}
		CollisionHash& Hash() { return Level->Hash; }
	};
}

TEST(CollisionQueries, TracesReportOneUnitShortAsAFractionOfTheSegment)
{
	struct Case
	{
		float WallX;
		float Height, Radius;
		float Time;
	};
	// Line traces meet the face; a box of radius 10 is pulled back by 0.1 and touches 10 units early.
	for (const Case& c : { Case { 50, 0, 0, 0.49f }, Case { 100.5f, 0, 0, 0.995f }, Case { 50, 10, 10, 0.39f }, Case { 101.5f, 0, 0, -1 } })
	{
		SCOPED_TRACE(c.WallX);
		WallWorld world(c.WallX);
		TraceHitList hits = world.Hash().Trace(vec3(0, 0, 0), vec3(100, 0, 0), true, true, c.Height, c.Radius, false);
		if (c.Time < 0)
		{
			EXPECT_TRUE(hits.empty());
			continue;
		}
		ASSERT_EQ(hits.size(), 1u);
		EXPECT_EQ(hits[0].Actor, world.LevelInfo);
		EXPECT_NEAR(hits[0].Time, c.Time, 1e-5);
		EXPECT_NEAR(hits[0].Normal.x, -1, 1e-6);
		EXPECT_NE(hits[0].Node, nullptr);
	}

	WallWorld world;
	UActor* pawn = world.Spawn("Pawn", "Pawn0", vec3(20, 0, 0), 5, 5);
	// A segment of no length finds nothing, even inside an actor; so does a query for nothing.
	EXPECT_TRUE(world.Hash().Trace(vec3(20, 0, 0), vec3(20, 0, 0), true, true, 0, 0, false).empty());
	EXPECT_TRUE(world.Hash().Trace(vec3(0, 0, 0), vec3(100, 0, 0), false, false, 0, 0, false).empty());
	TraceHitList hits = world.Hash().Trace(vec3(0, 0, 0), vec3(100, 0, 0), true, true, 0, 0, false);
	ASSERT_EQ(hits.size(), 2u);
	EXPECT_EQ(hits[0].Actor, pawn);
	EXPECT_NEAR(hits[0].Time, 0.14f, 1e-5);
	// Only world hits with bActors clear; only the actor with bWorld clear.
	EXPECT_EQ(world.Hash().Trace(vec3(0, 0, 0), vec3(100, 0, 0), false, true, 0, 0, false).size(), 1u);
	EXPECT_EQ(world.Hash().Trace(vec3(0, 0, 0), vec3(100, 0, 0), true, false, 0, 0, false)[0].Actor, pawn);
}

TEST(CollisionQueries, OneHitPerActorAndActorsBeforeTheWorldAtEqualTimes)
{
	WallWorld world;
	// Touching the wall's face from the near side: the same distance as the world hit.
	UActor* atWall = world.Spawn("Pawn", "AtWall", vec3(70, 0, 0), 20, 40);
	// Across a cell border, listed in two cells.
	UActor* spanning = world.Spawn("Pawn", "Spanning", vec3(-256, 0, 0), 10, 40);
	TraceHitList hits = world.Hash().Trace(vec3(-400, 0, 0), vec3(100, 0, 0), true, true, 0, 0, false);
	ASSERT_EQ(hits.size(), 3u);
	EXPECT_EQ(hits[0].Actor, spanning);
	EXPECT_EQ(hits[1].Actor, atWall);
	EXPECT_EQ(hits[2].Actor, world.LevelInfo);
	EXPECT_EQ(hits[1].Time, hits[2].Time);

	// Of the two faces of a mover's brush only the nearer remains.
	UActor* mover = world.SpawnMover("Mover0", vec3(0, 300, 0), vec3(-10, -10, -10), vec3(10, 10, 10));
	TraceHitList moverHits = world.Hash().Trace(vec3(0, 200, 0), vec3(0, 400, 0), false, true, 0, 0, false);
	ASSERT_EQ(moverHits.size(), 1u);
	EXPECT_EQ(moverHits[0].Actor, mover);
	EXPECT_NEAR(moverHits[0].Time, 89.0f / 200.0f, 1e-5);
}

TEST(CollisionQueries, LongQueriesTestTheWorldOnly)
{
	WallWorld world(20000);
	world.Spawn("Pawn", "Pawn0", vec3(100, 0, 0), 20, 40);
	TraceHitList hits = world.Hash().Trace(vec3(0, 0, 0), vec3(30000, 0, 0), true, true, 0, 0, false);
	ASSERT_EQ(hits.size(), 1u);
	EXPECT_EQ(hits[0].Actor, world.LevelInfo);
	EXPECT_NEAR(hits[0].Time, 19999.0f / 30000.0f, 1e-5);
	EXPECT_TRUE(world.Hash().FastTrace(nullptr, true, true, false, vec3(0, 0, 0), vec3(30000, 0, 0)));
	EXPECT_FALSE(world.Hash().FastTrace(nullptr, true, false, false, vec3(0, 0, 0), vec3(30000, 0, 0)));
}

TEST(CollisionQueries, FastTracesSkipTheSourceAndActorsThatDoNotBlock)
{
	CollisionWorld world;
	CollisionHash& hash = world.Level->Hash;
	UActor* source = world.Spawn("Pawn", "Source", vec3(0, 0, 0), 20, 40);
	UActor* mover = world.SpawnMover("Mover0", vec3(200, 0, 0), vec3(-10, -50, -50), vec3(10, 50, 50));
	// A mover blocks even with bActors clear, while its bBlockActors is set.
	EXPECT_TRUE(hash.FastTrace(source, false, true, false, vec3(0, 0, 0), vec3(400, 0, 0)));
	mover->bBlockActors() = false;
	EXPECT_FALSE(hash.FastTrace(source, false, true, false, vec3(0, 0, 0), vec3(400, 0, 0)));
	EXPECT_FALSE(hash.FastTrace(source, true, true, false, vec3(-100, 0, 0), vec3(100, 0, 0)));
	EXPECT_TRUE(hash.FastTrace(nullptr, true, true, false, vec3(-100, 0, 0), vec3(100, 0, 0)));
	// Visibility traces pass through cylinders.
	EXPECT_FALSE(hash.FastTrace(nullptr, true, true, true, vec3(-100, 0, 0), vec3(100, 0, 0)));
	// Segments of 0.01 or less are never blocked.
	EXPECT_FALSE(hash.FastTrace(nullptr, true, true, false, vec3(0, 0, 0), vec3(0.01f, 0, 0)));
	// A segment that starts inside a cylinder does not hit it.
	EXPECT_FALSE(hash.FastTrace(nullptr, true, true, false, vec3(0, 0, 0), vec3(50, 0, 0)));
}

TEST(CollisionQueries, OverlapsGiveEachActorAndTheWorldOnce)
{
	CollisionWorld world;
	BspBuilder builder;
	builder.Box(vec3(0, 0, 0), vec3(100, 100, 100)).Box(vec3(50, 0, 0), vec3(150, 100, 100));
	world.Build(builder);
	CollisionHash& hash = world.Level->Hash;
	UActor* pawn = world.Spawn("Pawn", "Pawn0", vec3(75, 50, 50), 20, 40);
	TraceHitList hits = hash.OverlapTest(vec3(75, 50, 50), true, true, 0, 10, 10);
	ASSERT_EQ(hits.size(), 2u);
	EXPECT_EQ(hits[0].Actor, pawn);
	EXPECT_EQ(hits[1].Actor, world.LevelInfo);
	EXPECT_EQ(hash.OverlapTest(vec3(75, 50, 50), true, true, 1, 10, 10).size(), 1u);
	// No extent: no world test.
	EXPECT_EQ(hash.OverlapTest(vec3(75, 50, 50), true, true, 0, 0, 0).size(), 1u);
	EXPECT_TRUE(hash.OverlapTest(vec3(75, 50, 50), false, false, 0, 10, 10).empty());
	// The actor touching where it stands.
	UActor* other = world.Spawn("Pawn", "Pawn1", vec3(75, 50, 120), 10, 40);
	TraceHitList touching = hash.TouchingActors(other);
	ASSERT_EQ(touching.size(), 2u); // itself and the pawn below
	EXPECT_EQ(touching[0].Actor, pawn);
}

TEST(CollisionQueries, EncroachersFindEachOverlappingActorOnce)
{
	CollisionWorld world;
	CollisionHash& hash = world.Level->Hash;
	for (vec3 scale : { vec3(1, 1, 1), vec3(-1, 1, 1) })
	{
		SCOPED_TRACE(scale.x);
		std::string n = scale.x > 0 ? "A" : "B";
		UActor* mover = world.SpawnMover("Mover" + n, vec3(0, 0, 0), vec3(-300, -300, -20), vec3(300, 300, 20), Rotator(), scale);
		mover->CollisionRadius() = 400;
		mover->CollisionHeight() = 100;
		// A pawn across four cells, standing into the brush; one far above it.
		UActor* inside = world.Spawn("Pawn", "Inside" + n, vec3(0, 0, 50), 20, 40);
		UActor* above = world.Spawn("Pawn", "Above" + n, vec3(100, 100, 80), 20, 40);
		Array<UActor*> found = hash.EncroachingActors(mover);
		ASSERT_EQ(found.size(), 1u);
		EXPECT_EQ(found[0], inside);
		for (UActor* actor : { mover, inside, above })
			hash.RemoveActor(actor);
	}

	// Without a brush: the actors overlapping its own cylinder, itself among them.
	UActor* pawn = world.Spawn("Pawn", "Pawn0", vec3(0, 0, 0), 20, 40);
	UActor* near = world.Spawn("Pawn", "Pawn1", vec3(30, 0, 0), 20, 40);
	Array<UActor*> found = hash.EncroachingActors(pawn);
	ASSERT_EQ(found.size(), 2u);
	EXPECT_EQ(found[0], pawn);
	EXPECT_EQ(found[1], near);

	// In a radius: touching spheres count.
	Array<UActor*> inRadius = hash.CollidingActorsInRadius(vec3(-40, 0, 0), 20);
	ASSERT_EQ(inRadius.size(), 1u);
	EXPECT_EQ(inRadius[0], pawn);
}

TEST(CollisionQueries, TraceFirstBlockingFiltersByKind)
{
	WallWorld world(300);
	CollisionHash& hash = world.Hash();
	UActor* shooter = world.Spawn("Pawn", "Shooter", vec3(0, 0, 0), 20, 40);
	UActor* owner = world.Spawn("Pawn", "Owner", vec3(100, 0, 0), 20, 40);
	UActor* decoration = world.Spawn("Decoration", "Crate", vec3(200, 0, 0), 20, 40);
	UActor* projectile = world.Spawn("Actor", "Bullet", vec3(0, 0, 0), 1, 1);
	projectile->Owner() = shooter;
	shooter->Owner() = owner;
	vec3 start(0, 0, 0), end(500, 0, 0), none;

	// All false: nothing traced, Time 1 and no actor.
	CollisionHit nothing = hash.TraceFirstBlocking(start, end, projectile, none, TraceFilter());
	EXPECT_EQ(nothing.Time, 1.0f);
	EXPECT_EQ(nothing.Actor, nullptr);

	struct Case
	{
		const char* What;
		TraceFilter Filter;
		UActor* Expected;
	};
	TraceFilter pawnsAndWorld;
	pawnsAndWorld.bPawns = pawnsAndWorld.bWorld = true;
	TraceFilter worldOnly;
	worldOnly.bWorld = true;
	TraceFilter others;
	others.bOthers = others.bWorld = true;
	TraceFilter projTargets = others;
	projTargets.bOnlyProjTargets = true;
	const Case cases[] = {
		{ "the owner chain is passed, the world is next", pawnsAndWorld, world.LevelInfo },
		{ "world only", worldOnly, world.LevelInfo },
		{ "others", others, decoration },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		EXPECT_EQ(hash.TraceFirstBlocking(start, end, projectile, none, c.Filter).Actor, c.Expected);
	}
	// Only projectile targets: a blocking actor passes, one that blocks nothing does not unless it is a target.
	EXPECT_EQ(hash.TraceFirstBlocking(start, end, projectile, none, projTargets).Actor, decoration);
	decoration->bBlockPlayers() = false;
	EXPECT_EQ(hash.TraceFirstBlocking(start, end, projectile, none, projTargets).Actor, world.LevelInfo);
	decoration->bProjTarget() = true;
	EXPECT_EQ(hash.TraceFirstBlocking(start, end, projectile, none, projTargets).Actor, decoration);
	// Without a tracing actor the owner pawn is the first pawn met.
	EXPECT_EQ(hash.TraceFirstBlocking(vec3(50, 0, 0), end, nullptr, none, pawnsAndWorld).Actor, owner);
}
