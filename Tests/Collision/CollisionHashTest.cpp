#include "Collision/CollisionHash.h"
#include "Support/CollisionWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
	// The keys of the cells that list the actor.
	std::set<uint32_t> KeysOf(const CollisionHash& hash, UActor* actor, int32_t from = -3, int32_t to = 3)
	{
		std::set<uint32_t> keys;
		for (int32_t z = from; z <= to; z++)
			for (int32_t y = from; y <= to; y++)
				for (int32_t x = from; x <= to; x++)
				{
					const std::vector<UActor*>* cell = hash.Cell(CollisionHash::CellKey(x, y, z));
					if (cell && std::count(cell->begin(), cell->end(), actor))
						keys.insert(CollisionHash::CellKey(x, y, z));
				}
		return keys;
	}
}

TEST(CollisionHash, ListsActorsUnderTheCellsOfTheirBox)
{
	CollisionWorld world;
	CollisionHash& hash = world.Level->Hash;
	EXPECT_EQ(CollisionHash::CellKey(-1, 0, 0), 1023u << 20);
	EXPECT_EQ(CollisionHash::CellKey(1, 2, 3), (1u << 20) | (2u << 10) | 3u);

	struct Case
	{
		const char* What;
		vec3 Location;
		float Radius, Height;
		std::set<uint32_t> Keys;
	};
	auto key = CollisionHash::CellKey;
	const Case cases[] = {
		{ "around the origin", vec3(0, 0, 0), 10, 20,
			{ key(-1, -1, -1), key(0, -1, -1), key(-1, 0, -1), key(0, 0, -1), key(-1, -1, 0), key(0, -1, 0), key(-1, 0, 0), key(0, 0, 0) } },
		{ "inside one cell", vec3(128, 128, 128), 10, 20, { key(0, 0, 0) } },
		{ "on a cell border", vec3(266, 128, 128), 10, 20, { key(1, 0, 0) } },
		{ "at x -0.5", vec3(-0.5f, 128, 128), 0, 0, { key(-1, 0, 0) } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		UActor* actor = world.Spawn("Actor", "Actor0", c.Location, c.Radius, c.Height);
		EXPECT_TRUE(actor->InCollisionHash);
		EXPECT_EQ(actor->CollisionHashCenter, c.Location);
		EXPECT_EQ(actor->CollisionHashExtent, vec3(c.Radius, c.Radius, c.Height));
		EXPECT_EQ(KeysOf(hash, actor), c.Keys);
		hash.RemoveActor(actor);
		EXPECT_FALSE(actor->InCollisionHash);
		EXPECT_EQ(hash.CellCount(), 0u);
	}

	// Added twice, an actor is listed twice in each cell; one removal takes both and erases the cells. The
	// removal uses the kept box, not where the actor is now.
	UActor* twice = world.Spawn("Actor", "Twice", vec3(0, 0, 0), 10, 20);
	UActor* other = world.Spawn("Actor", "Other", vec3(5, 5, 5), 1, 1);
	hash.AddActor(twice);
	const std::vector<UActor*>* cell = hash.Cell(key(0, 0, 0));
	ASSERT_NE(cell, nullptr);
	EXPECT_EQ(*cell, (std::vector<UActor*> { twice, other, twice }));
	twice->Location() = vec3(5000, 0, 0);
	hash.RemoveActor(twice);
	EXPECT_EQ(*hash.Cell(key(0, 0, 0)), std::vector<UActor*> { other });
	EXPECT_EQ(hash.CellCount(), 1u);
	hash.RemoveActor(twice); // not listed: nothing happens
	EXPECT_EQ(hash.CellCount(), 1u);

	// Without bCollideActors nothing is listed and the kept box stays.
	twice->bCollideActors() = false;
	hash.AddActor(twice);
	EXPECT_FALSE(twice->InCollisionHash);
	EXPECT_EQ(twice->CollisionHashCenter, vec3(0, 0, 0));
}

TEST(CollisionHash, AMoverIsListedWithItsTurnedBrushBox)
{
	CollisionWorld world;
	// A brush 100 long along its own X, 20 wide, 40 high, turned a quarter: its X runs along world +Y.
	UActor* mover = world.SpawnMover("Mover0", vec3(1000, 1000, 0), vec3(-50, -10, -20), vec3(50, 10, 20), Rotator(0, 16384, 0));
	EXPECT_NEAR(mover->CollisionHashCenter.x, 1000, 1e-3);
	EXPECT_NEAR(mover->CollisionHashCenter.y, 1000, 1e-3);
	EXPECT_NEAR(mover->CollisionHashExtent.x, 10.1f, 1e-3);
	EXPECT_NEAR(mover->CollisionHashExtent.y, 50.1f, 1e-3);
	EXPECT_NEAR(mover->CollisionHashExtent.z, 20.1f, 1e-3);

	// Scale and pivot: Location + R(MainScale × (P − PrePivot)).
	UActor* scaled = world.SpawnMover("Mover1", vec3(0, 0, 0), vec3(0, 0, 0), vec3(10, 10, 10), Rotator(), vec3(2, 1, 3), vec3(10, 0, 0));
	EXPECT_NEAR(scaled->CollisionHashCenter.x, -10, 1e-4);
	EXPECT_NEAR(scaled->CollisionHashCenter.z, 15, 1e-4);
	EXPECT_NEAR(scaled->CollisionHashExtent.x, 10.1f, 1e-4);
	EXPECT_NEAR(scaled->CollisionHashExtent.z, 15.1f, 1e-4);
}

TEST(CollisionHash, ActorsOfNoCellsAndOfTooManyCells)
{
	CollisionWorld world;
	CollisionHash& hash = world.Level->Hash;
	size_t logged = Logger::Get().Lines.size();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	for (vec3 location : { vec3(nan, 0, 0), vec3(0, inf, 0) })
	{
		UActor* broken = world.Spawn("Actor", "Broken", location, 10, 10);
		EXPECT_FALSE(broken->InCollisionHash);
	}
	UActor* huge = world.Spawn("Actor", "Huge", vec3(0, 0, 0), 10, inf);
	EXPECT_FALSE(huge->InCollisionHash);
	EXPECT_EQ(hash.CellCount(), 0u);
	EXPECT_TRUE(hash.OverflowActors().empty());
	size_t lines = 0;
	for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
		lines += Logger::Get().Lines[i].Text.find("collision hash") != std::string::npos;
	EXPECT_LE(lines, 1u);

	// A box over more than 99 cells, or beyond the cell numbers, goes to the overflow list; queries that
	// walk cells offer it after them.
	UActor* wide = world.Spawn("Actor", "Wide", vec3(0, 0, 0), 20000, 10);
	UActor* far = world.Spawn("Actor", "Far", vec3(1e12f, 0, 0), 10, 10);
	UActor* near = world.Spawn("Actor", "Near", vec3(100, 0, 0), 10, 10);
	EXPECT_EQ(hash.OverflowActors(), (std::vector<UActor*> { wide, far }));
	Array<UActor*> found = hash.CylinderOverlaps(vec3(100, 0, 0), 10, 10);
	ASSERT_EQ(found.size(), 2u);
	EXPECT_EQ(found[0], near);
	EXPECT_EQ(found[1], wide);
	hash.RemoveActor(wide);
	hash.RemoveActor(far);
	EXPECT_TRUE(hash.OverflowActors().empty());

	// A query box with a bound that is not a number walks nothing.
	EXPECT_TRUE(hash.CylinderOverlaps(vec3(100, 0, 0), nan, 10).empty());
}

TEST(CollisionHash, EveryQueryTakesTheNextNumber)
{
	CollisionWorld world;
	CollisionHash& hash = world.Level->Hash;
	UActor* pawn = world.Spawn("Pawn", "Pawn0", vec3(0, 0, 0), 10, 20);
	EXPECT_EQ(pawn->CollisionQueryMark, -1);
	int64_t first = CollisionHash::PeekNextQueryNumber();
	hash.CylinderOverlaps(vec3(0, 0, 0), 1, 1);
	EXPECT_EQ(pawn->CollisionQueryMark, first);
	hash.CollidingActorsInRadius(vec3(0, 0, 0), 1);
	EXPECT_EQ(pawn->CollisionQueryMark, first + 1);
	EXPECT_EQ(CollisionHash::PeekNextQueryNumber(), first + 2);
}
