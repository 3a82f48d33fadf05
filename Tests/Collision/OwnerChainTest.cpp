#include "Support/CollisionWorld.h"
#include "UObject/World/UActor.h"
#include "Utils/BoundingBox.h"
#include "Utils/Mat.h"

#include <gtest/gtest.h>

TEST(OwnerChain, IsOwnedByWalksTheOwnersAndStopsOnALoop)
{
	CollisionWorld world;
	UActor* a = world.Spawn("Actor", "A", vec3(), 1, 1);
	UActor* b = world.Spawn("Actor", "B", vec3(), 1, 1);
	UActor* c = world.Spawn("Actor", "C", vec3(), 1, 1);
	UActor* d = world.Spawn("Actor", "D", vec3(), 1, 1);
	a->Owner() = b;
	b->Owner() = c;
	EXPECT_TRUE(UActor::IsOwnedBy(a, a));
	EXPECT_TRUE(UActor::IsOwnedBy(a, c));
	EXPECT_FALSE(UActor::IsOwnedBy(c, a));
	EXPECT_FALSE(UActor::IsOwnedBy(a, d));
	// A chain that comes back on itself: every actor of the loop is found, and an absent one ends the walk.
	c->Owner() = a;
	EXPECT_TRUE(UActor::IsOwnedBy(a, c));
	EXPECT_TRUE(UActor::IsOwnedBy(c, b));
	EXPECT_FALSE(UActor::IsOwnedBy(a, d));
	d->Owner() = d;
	EXPECT_FALSE(UActor::IsOwnedBy(d, a));
}

TEST(OwnerChain, BoundingBoxTransformTakesTheBoxAroundTheMovedCorners)
{
	BoundingBox box(vec3(0, 0, 0), vec3(10, 20, 30));
	box.IsValid = 0;
	// A quarter turn about Z and a move by (100, 0, 0).
	mat4 m = mat4::translate(100, 0, 0) * mat4::rotate(3.14159265f / 2, 0, 0, 1);
	BoundingBox moved = BoundingBox::Transform(box, m);
	EXPECT_EQ(moved.IsValid, 1);
	EXPECT_NEAR(moved.Min.x, 80, 1e-4);
	EXPECT_NEAR(moved.Max.x, 100, 1e-4);
	EXPECT_NEAR(moved.Min.y, 0, 1e-4);
	EXPECT_NEAR(moved.Max.y, 10, 1e-4);
	EXPECT_NEAR(moved.Max.z, 30, 1e-4);
}
