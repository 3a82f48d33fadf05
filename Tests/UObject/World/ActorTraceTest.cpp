/*
 * Traces lines through a small world with one wall and compares the answer, the hit point and the
 * normal. Trace and TraceWithFlags answer with the actor hit, the level info for world geometry,
 * or null for a miss; the other queries answer with a bool. Trace, TraceThisActor and FastTrace
 * take the end before the start, but TraceSurfHitInfo takes the start first. Hit points lie one
 * unit short of the surface, so the wall at x = 50 gives 49.
 */
#include "Collision/CollisionHash.h"
#include "Support/CollisionWorld.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
	// A wall whose face looking at the origin is at x = 50, with a tracing actor at the origin.
	struct WallWorld : CollisionWorld
	{
		WallWorld()
		{
			BspBuilder builder;
			builder.Box(vec3(50, -1000, -1000), vec3(150, 1000, 1000));
			Build(builder);
			Tracer = Spawn("Actor", "Tracer0", vec3(0, 0, 0), 1, 1);
		}
		UActor* Tracer;
	};

	const vec3 Start(0, 0, 0);
	const vec3 End(100, 0, 0);

	// Compares without a tolerance, so a test that expects a computed point has to repeat the
	// float formula behind it.
	void ExpectVec(const vec3& actual, const vec3& expected)
	{
		EXPECT_EQ(actual.x, expected.x);
		EXPECT_EQ(actual.y, expected.y);
		EXPECT_EQ(actual.z, expected.z);
	}
}

TEST(ActorTrace, TraceStopsAtTheWallOrAtAPawnInFrontWhenTracingActors)
{
	WallWorld world;
	UActor* pawn = world.Spawn("Pawn", "Pawn0", vec3(20, 0, 0), 5, 5);
	vec3 location, normal;

	EXPECT_EQ(world.Tracer->Trace(location, normal, End, Start, false, vec3()), world.LevelInfo);
	// Asks the hash directly for the hit time, from which the location that Trace returned must
	// follow exactly.
	CollisionHit wall = world.Level->Hash.TraceFirstBlocking(Start, End, world.Tracer, vec3(), { false, true, false, true, false, false });
	ExpectVec(location, Start + (End - Start) * wall.Time);
	ExpectVec(normal, vec3(-1, 0, 0));

	EXPECT_EQ(world.Tracer->Trace(location, normal, End, Start, true, vec3()), pawn);
	EXPECT_NEAR(location.x, 14, 1e-4);

	// Other actors stop an actor trace when they are projectile targets or block players and actors.
	UActor* other = world.Spawn("Actor", "Actor0", vec3(10, 0, 0), 2, 2);
	// The flag is changed while the actor is off the hash. The actor spans x = 8 to 12, ahead of
	// the pawn's front at 15, so the pawn can be the answer only if this actor was passed through.
	world.Level->Hash.RemoveActor(other);
	other->bBlockPlayers() = false;
	world.Level->Hash.AddActor(other);
	EXPECT_EQ(world.Tracer->Trace(location, normal, End, Start, true, vec3()), pawn);
	other->bProjTarget() = true;
	EXPECT_EQ(world.Tracer->Trace(location, normal, End, Start, true, vec3()), other);
	EXPECT_EQ(world.Tracer->Trace(location, normal, End, Start, false, vec3()), world.LevelInfo);
}

TEST(ActorTrace, AMissAnswersNoneWithTheEndAndAZeroNormal)
{
	WallWorld world;
	vec3 location(7, 7, 7), normal(7, 7, 7);
	// Beside the wall, from so far away that Start + (End - Start) rounds away from End.
	const vec3 end(0, 0.3f, 0);
	// Floats near 3e7 are 2 apart, so 0.3 - 3e7 rounds to -3e7 and adding the start back gives 0.
	// The location therefore has to be a copy of the end and not a computed point.
	EXPECT_EQ(world.Tracer->Trace(location, normal, end, vec3(0, 3e7f, 0), true, vec3(2, 0, 2)), nullptr);
	ExpectVec(location, end);
	ExpectVec(normal, vec3());
}

// The owners stand on the line at x = 20 and 30. Reaching the wall shows that the second one is
// skipped as well, so the chain is followed beyond its first link.
TEST(ActorTrace, TheTracersOwnerChainIsPassedThrough)
{
	WallWorld world;
	UActor* owner = world.Spawn("Pawn", "Owner0", vec3(20, 0, 0), 5, 5);
	UActor* ownersOwner = world.Spawn("Pawn", "Owner1", vec3(30, 0, 0), 5, 5);
	owner->Owner() = ownersOwner;
	world.Tracer->Owner() = owner;
	vec3 location, normal;
	EXPECT_EQ(world.Tracer->Trace(location, normal, End, Start, true, vec3()), world.LevelInfo);
	EXPECT_TRUE(world.Tracer->TraceThisActor(End, &location, nullptr, vec3(), Start));
	EXPECT_NEAR(location.x, 49, 1e-3);
}

// The zone info stands in front of the wall. It is the ChallengeHUD's answer with or without actor
// tracing, while a plain HUD and an ordinary actor see past it to the wall.
TEST(ActorTrace, OnlyAChallengeHUDStopsAtZoneInfos)
{
	WallWorld world;
	UActor* zone = world.Spawn("ZoneInfo", "ZoneInfo0", vec3(20, 0, 0), 5, 5);
	UActor* hud = world.Spawn("ChallengeHUD", "ChallengeHUD0", vec3(0, 0, 0), 1, 1);
	UActor* plainHud = world.Spawn("HUD", "HUD0", vec3(0, 0, 0), 1, 1);
	vec3 location, normal;
	struct Case
	{
		UActor* Tracer;
		bool bTraceActors;
		UActor* Expected;
	};
	for (const Case& c : { Case { hud, true, zone }, Case { hud, false, zone }, Case { plainHud, true, world.LevelInfo }, Case { world.Tracer, true, world.LevelInfo } })
	{
		SCOPED_TRACE(c.Tracer->Name.ToString() + (c.bTraceActors ? " actors" : ""));
		EXPECT_EQ(c.Tracer->Trace(location, normal, End, Start, c.bTraceActors, vec3()), c.Expected);
	}
	// TraceThisActor never stops at zone infos.
	EXPECT_TRUE(hud->TraceThisActor(End, &location, &normal, vec3(), Start));
	EXPECT_NEAR(location.x, 49, 1e-3);
}

// The last two arguments say whether to trace the world and give the BSP flags. With the world
// left out, the pawn inside the wall is reached: its front is at 90 - 5 = 85, reported as 84. With
// actors left out too, nothing can be hit and the call ends like a miss of Trace.
TEST(ActorTrace, TraceWithFlagsTracesTheWorldOnlyWhenAskedAndLogsItsFlagsOnce)
{
	WallWorld world;
	UActor* behind = world.Spawn("Pawn", "Pawn0", vec3(90, 0, 0), 5, 5);
	// Compared as a whole line, so it has to match the logged text exactly, down to the bracket
	// that is not closed.
	const std::string line = "Unimplemented: Actor.Trace() [U227 - BSPTraceFlags parameter isn't implemented";
	auto logged = [&] { return std::count_if(Logger::Get().Lines.begin(), Logger::Get().Lines.end(), [&](const LogMessageLine& l) { return l.Text == line; }); };
	vec3 location, normal;
	EXPECT_EQ(world.Tracer->TraceWithFlags(location, normal, End, Start, true, vec3(), true, 0), world.LevelInfo);
	EXPECT_EQ(logged(), 1);
	EXPECT_EQ(world.Tracer->TraceWithFlags(location, normal, End, Start, true, vec3(), false, 5), behind);
	EXPECT_NEAR(location.x, 84, 1e-3);
	EXPECT_EQ(world.Tracer->TraceWithFlags(location, normal, End, Start, false, vec3(), false, 0), nullptr);
	ExpectVec(location, End);
	EXPECT_EQ(logged(), 1);
}

// The line to x = 40 ends short of the wall, so the 7s stay, where Trace would have written the
// end and a zero normal. On the hit, the location pointer is null and only the normal is filled
// in.
TEST(ActorTrace, TraceThisActorWritesItsOutputsOnlyOnAHit)
{
	WallWorld world;
	vec3 location(7, 7, 7), normal(7, 7, 7);
	EXPECT_FALSE(world.Tracer->TraceThisActor(vec3(40, 0, 0), &location, &normal, vec3(), Start));
	ExpectVec(location, vec3(7, 7, 7));
	ExpectVec(normal, vec3(7, 7, 7));
	world.Spawn("Actor", "Actor0", vec3(20, 0, 0), 5, 5);
	EXPECT_TRUE(world.Tracer->TraceThisActor(vec3(40, 0, 0), nullptr, &normal, vec3(), Start));
	ExpectVec(location, vec3(7, 7, 7));
	ExpectVec(normal, vec3(-1, 0, 0));
}

TEST(ActorTrace, TraceSurfHitInfoAnswersOnlyForBspNodesAndGivesTheirFlags)
{
	WallWorld world;
	world.Spawn("Pawn", "Pawn0", vec3(20, 0, 0), 5, 5);
	CollisionHit wall = world.Level->Hash.TraceFirstBlocking(Start, End, world.Tracer, vec3(), { false, true, false, true, false, false });
	ASSERT_NE(wall.Node, nullptr);
	// The hit hands out a const node. A value set by the test shows that the flags returned below
	// come from this very node.
	const_cast<BspNode*>(wall.Node)->Flags = 0xA5;

	vec3 location(7, 7, 7), normal(7, 7, 7);
	int32_t flags = -1;
	// The pawn at x = 20 has no BSP node and is passed through, although it stands in front of the
	// wall.
	EXPECT_TRUE(world.Tracer->TraceSurfHitInfo(Start, End, &location, &normal, nullptr, &flags));
	EXPECT_EQ(flags, 0xA5);
	ExpectVec(normal, vec3(-1, 0, 0));
	EXPECT_NEAR(location.x, 49, 1e-3);
	EXPECT_TRUE(world.Tracer->TraceSurfHitInfo(Start, End, nullptr, nullptr, nullptr, nullptr));

	// Open space, and a pawn alone, give nothing and leave the outputs.
	location = vec3(7, 7, 7);
	// Differs from the flags of both the wall and the mover, so a stray write would show.
	flags = -1;
	EXPECT_FALSE(world.Tracer->TraceSurfHitInfo(Start, vec3(-100, 0, 0), &location, &normal, nullptr, &flags));
	EXPECT_FALSE(world.Tracer->TraceSurfHitInfo(Start, vec3(40, 0, 0), &location, &normal, nullptr, &flags));
	ExpectVec(location, vec3(7, 7, 7));
	EXPECT_EQ(flags, -1);

	// A mover's brush carries nodes of its own.
	world.SpawnMover("Mover0", vec3(-50, 0, 0), vec3(-10, -10, -10), vec3(10, 10, 10));
	EXPECT_TRUE(world.Tracer->TraceSurfHitInfo(Start, vec3(-100, 0, 0), &location, &normal, nullptr, &flags));
	// The brush reaches from x = -60 to -40, so its near face is reported at -39.
	EXPECT_NEAR(location.x, -39, 1e-3);
	EXPECT_EQ(flags, 0);
}

// True means a clear line. The first case runs through the pawn at x = 20 and is still clear. The
// last is stopped by the mover, until the mover no longer blocks actors.
TEST(ActorTrace, FastTraceIsBlockedByTheWorldAndBlockingMoversOnly)
{
	WallWorld world;
	world.Spawn("Pawn", "Pawn0", vec3(20, 0, 0), 5, 5);
	UActor* mover = world.SpawnMover("Mover0", vec3(-50, 0, 0), vec3(-10, -10, -10), vec3(10, 10, 10));
	struct Case
	{
		vec3 End;
		bool Clear;
	};
	for (const Case& c : { Case { vec3(40, 0, 0), true }, Case { vec3(0, 40, 0), true }, Case { End, false }, Case { vec3(-100, 0, 0), false } })
	{
		SCOPED_TRACE(c.End.x);
		EXPECT_EQ(world.Tracer->FastTrace(c.End, Start), c.Clear);
	}
	mover->bBlockActors() = false;
	EXPECT_TRUE(world.Tracer->FastTrace(vec3(-100, 0, 0), Start));
}

// With radii and heights of 10 the limit is 20 in both directions. Sideways, 15 overlaps and
// exactly 20 does not; vertically, 19 overlaps and 25 does not. Null overlaps nothing.
TEST(ActorTrace, IsOverlappingComparesTheCylinders)
{
	WallWorld world;
	UActor* a = world.Spawn("Actor", "A", vec3(0, 0, 0), 10, 10);
	struct Case
	{
		vec3 At;
		bool Overlaps;
	};
	int number = 0;
	for (const Case& c : { Case { vec3(15, 0, 0), true }, Case { vec3(20, 0, 0), false }, Case { vec3(0, 0, 19), true }, Case { vec3(0, 0, 25), false } })
	{
		SCOPED_TRACE(c.At.x + c.At.z);
		UActor* b = world.Spawn("Actor", "B" + std::to_string(number++), c.At, 10, 10);
		EXPECT_EQ(a->IsOverlapping(b), c.Overlaps);
	}
	EXPECT_FALSE(a->IsOverlapping(nullptr));
}

// Trace answers null in both situations, but FastTrace tells them apart: with the hash bound to
// null it answers false, the same as a blocked line, and with no level at all it answers true.
TEST(ActorTrace, AnActorWithoutALevelOrInAnUnboundLevelHitsNothing)
{
	WallWorld world;
	UActor* pawn = world.Spawn("Pawn", "Pawn0", vec3(20, 0, 0), 5, 5);
	vec3 location(7, 7, 7), normal(7, 7, 7);
	world.Level->Hash.Init(nullptr, world.Level);
	EXPECT_EQ(world.Tracer->Trace(location, normal, End, Start, true, vec3()), nullptr);
	ExpectVec(location, End);
	EXPECT_FALSE(world.Tracer->TraceThisActor(End, &location, &normal, vec3(), Start));
	EXPECT_FALSE(world.Tracer->FastTrace(End, Start));

	world.Tracer->XLevel() = nullptr;
	EXPECT_EQ(world.Tracer->Trace(location, normal, End, Start, true, vec3()), nullptr);
	EXPECT_FALSE(world.Tracer->TraceSurfHitInfo(Start, End, &location, &normal, nullptr, nullptr));
	EXPECT_TRUE(world.Tracer->FastTrace(End, Start));
	EXPECT_FALSE(world.Tracer->IsOverlapping(pawn));
}
