#include "Collision/ActorCollision.h"
#include "Collision/CollisionHash.h"
#include "Support/CollisionWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"

#include <gtest/gtest.h>

namespace
{
	constexpr double NoHit = 1000.0;

	dvec3 Unit(double x, double y, double z)
	{
		return normalize(dvec3(x, y, z));
	}
}

TEST(ActorCollision, RaysAgainstACappedCylinder)
{
	// A cylinder at the origin of half height 4 and radius 2, unless the case says otherwise.
	struct Case
	{
		const char* What;
		dvec3 Origin;
		dvec3 Direction;
		double HalfHeight;
		double Expected;
	};
	const Case cases[] = {
		{ "side from -X", dvec3(-10, 0, 0), Unit(1, 0, 0), 4, 8 },
		{ "top cap from above", dvec3(0, 0, 10), Unit(0, 0, -1), 4, 6 },
		{ "grazing the side", dvec3(-10, 2, 0), Unit(1, 0, 0), 4, NoHit },
		{ "from the centre sideways", dvec3(0, 0, 0), Unit(1, 0, 0), 4, NoHit },
		{ "from the centre up", dvec3(0, 0, 0), Unit(0, 0, 1), 4, 4 },
		{ "in the plane of the top cap", dvec3(-10, 0, 4), Unit(1, 0, 0), 4, NoHit },
		{ "in the plane of the bottom cap", dvec3(-10, 0, -4), Unit(1, 0, 0), 4, 8 },
		{ "half height 0", dvec3(-10, 0, 0), Unit(1, 0, 0), 0, NoHit },
		{ "pointing away", dvec3(-10, 0, 0), Unit(-1, 0, 0), 4, NoHit },
		{ "slanted onto the top cap", dvec3(-10, 0, 14), Unit(1, 0, -1), 4, std::sqrt(2.0) * 10 },
		{ "up from below", dvec3(1, 0, -20), Unit(0, 0, 1), 4, 16 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		EXPECT_NEAR(RayCylinderDistance(c.Origin, c.Direction, dvec3(), NoHit, c.HalfHeight, 2), c.Expected, 1e-9);
		// The caller's no-hit value never takes the place of a hit, whatever it is.
		double other = RayCylinderDistance(c.Origin, c.Direction, dvec3(), -1, c.HalfHeight, 2);
		EXPECT_EQ(other == -1, c.Expected == NoHit);
	}
	// The debugger's cylinder trace grows the cylinder by the extent.
	EXPECT_NEAR(RayCylinderExtentDistance(dvec3(-10, 0, 0), Unit(1, 0, 0), dvec3(), NoHit, 4, 2, 1, 3), 5, 1e-9);
}

TEST(ActorCollision, RaysAgainstDiscs)
{
	dvec3 down = Unit(0, 0, -1);
	EXPECT_NEAR(*RayDiscDistance(dvec3(0, 0, 10), down, dvec3(), dvec3(0, 0, 1), 2), 10, 1e-12);
	EXPECT_NEAR(*RayDiscDistance(dvec3(2, 0, 10), down, dvec3(), dvec3(0, 0, 1), 2), 10, 1e-12); // the rim hits
	EXPECT_FALSE(RayDiscDistance(dvec3(2.001, 0, 10), down, dvec3(), dvec3(0, 0, 1), 2));
	EXPECT_FALSE(RayDiscDistance(dvec3(0, 0, -10), down, dvec3(), dvec3(0, 0, 1), 2)); // behind the start
	EXPECT_FALSE(RayDiscDistance(dvec3(0, 0, 10), Unit(1, 0, 0), dvec3(), dvec3(0, 0, 1), 2)); // parallel
}

TEST(ActorCollision, ActorCylindersExtentsAndNormals)
{
	CollisionWorld world;
	UActor* pawn = world.Spawn("Pawn", "Pawn0", vec3(0, 0, 0), 20, 40);

	// An extent counts only with both parts above 0.
	EXPECT_NEAR(TraceActorCylinder(dvec3(-100, 0, 0), Unit(1, 0, 0), pawn, NoHit, 10, 0), 80, 1e-9);
	EXPECT_NEAR(TraceActorCylinder(dvec3(-100, 0, 0), Unit(1, 0, 0), pawn, NoHit, 10, 5), 75, 1e-9);

	struct Case
	{
		const char* What;
		dvec3 Origin;
		dvec3 Direction;
		vec3 Normal;
	};
	const Case cases[] = {
		{ "top cap near its rim", dvec3(19, 0, 100), Unit(0, 0, -1), vec3(0, 0, 1) },
		{ "bottom cap", dvec3(0, 5, -100), Unit(0, 0, 1), vec3(0, 0, -1) },
		{ "mid height on the +X side", dvec3(100, 0, 0), Unit(-1, 0, 0), vec3(1, 0, 0) },
		{ "the side a unit below the top", dvec3(0, -100, 39), Unit(0, 1, 0), vec3(0, -1, 0) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		TraceHitList hits;
		TraceActor(pawn, c.Origin, c.Direction, true, false, 0, NoHit, 0, 0, false, hits);
		ASSERT_EQ(hits.size(), 1u);
		EXPECT_EQ(hits[0].Actor, pawn);
		EXPECT_EQ(hits[0].Node, nullptr);
		EXPECT_NEAR(hits[0].Normal.x, c.Normal.x, 1e-6);
		EXPECT_NEAR(hits[0].Normal.y, c.Normal.y, 1e-6);
		EXPECT_NEAR(hits[0].Normal.z, c.Normal.z, 1e-6);
	}

	// Visibility traces and traces without actors pass through cylinders; a hit at MaxDist is no hit.
	TraceHitList none;
	TraceActor(pawn, dvec3(-100, 0, 0), Unit(1, 0, 0), true, true, 0, NoHit, 0, 0, true, none);
	TraceActor(pawn, dvec3(-100, 0, 0), Unit(1, 0, 0), false, true, 0, NoHit, 0, 0, false, none);
	TraceActor(pawn, dvec3(-100, 0, 0), Unit(1, 0, 0), true, true, 0, 80, 0, 0, false, none);
	EXPECT_TRUE(none.empty());
}

TEST(ActorCollision, MoversAreTracedThroughTheirBrushOnly)
{
	CollisionWorld world;
	UActor* mover = world.SpawnMover("Mover0", vec3(100, 0, 0), vec3(-10, -50, -50), vec3(10, 50, 50));
	mover->CollisionRadius() = 60;
	mover->CollisionHeight() = 60;

	// With bWorld clear a mover is passed through even with bActors set: it is never a cylinder.
	TraceHitList hits;
	TraceActor(mover, dvec3(0, 0, 0), Unit(1, 0, 0), true, false, 0, NoHit, 0, 0, false, hits);
	EXPECT_TRUE(hits.empty());
	TraceActor(mover, dvec3(0, 0, 0), Unit(1, 0, 0), false, true, 0, NoHit, 0, 0, false, hits);
	ASSERT_FALSE(hits.empty());
	EXPECT_NEAR(hits[0].Time, 90, 1e-4);
	EXPECT_EQ(hits[0].Actor, mover);
	EXPECT_NEAR(hits[0].Normal.x, -1, 1e-6);
	ASSERT_NE(hits[0].Node, nullptr);

	// Turned a quarter (Yaw) and scaled, the brush is traced in its own space and its normals come back.
	UActor* turned = world.SpawnMover("Mover1", vec3(0, 100, 0), vec3(-10, -50, -50), vec3(10, 50, 50), Rotator(0, 16384, 0), vec3(2, 1, 1));
	TraceHitList turnedHits;
	TraceActor(turned, dvec3(0, 0, 0), Unit(0, 1, 0), false, true, 0, NoHit, 0, 0, false, turnedHits);
	ASSERT_FALSE(turnedHits.empty());
	EXPECT_NEAR(turnedHits[0].Time, 80, 1e-3);
	EXPECT_NEAR(turnedHits[0].Normal.y, -1, 1e-5);

	// A mover without a brush has nothing to hit.
	mover->Brush() = nullptr;
	TraceHitList brushless;
	TraceActor(mover, dvec3(0, 0, 0), Unit(1, 0, 0), true, true, 0, NoHit, 0, 0, false, brushless);
	EXPECT_TRUE(brushless.empty());
}

TEST(ActorCollision, OverlapsAreStrictAndSpheresTouch)
{
	CollisionWorld world;
	UActor* a = world.Spawn("Pawn", "PawnA", vec3(0, 0, 0), 10, 20);
	UActor* b = world.Spawn("Pawn", "PawnB", vec3(20, 0, 0), 10, 20);
	CollisionHash& hash = world.Level->Hash;
	EXPECT_FALSE(hash.ActorsOverlap(a, b)); // tangent sides
	b->Location() = vec3(19.99f, 0, 0);
	EXPECT_TRUE(hash.ActorsOverlap(a, b));
	b->Location() = vec3(0, 0, 40);
	EXPECT_FALSE(hash.ActorsOverlap(a, b)); // caps touching

	// The cylinder as a capsule: an actor of height 20 and radius 10 has an axis from z -10 to 10.
	EXPECT_TRUE(ActorTouchesSphere(vec3(0, 0, 25), a, 5));     // exactly touching the upper end
	EXPECT_FALSE(ActorTouchesSphere(vec3(0, 0, 25.01f), a, 5));
	EXPECT_TRUE(ActorTouchesSphere(vec3(15, 0, 0), a, 5));     // exactly touching the side
	// Height not above the radius: a sphere of the radius around Location.
	UActor* flat = world.Spawn("Actor", "Flat", vec3(100, 0, 0), 10, 5);
	EXPECT_TRUE(ActorTouchesSphere(vec3(100, 0, 15), flat, 5));
	EXPECT_FALSE(ActorTouchesSphere(vec3(100, 0, 15.01f), flat, 5));
	EXPECT_TRUE(CapsuleTouchesSphere(dvec3(3, 4, 0), dvec3(), 2, 0, 3));
}
