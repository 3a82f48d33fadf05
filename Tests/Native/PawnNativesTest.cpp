/*
 * Checks how a pawn answers whether it can reach a target, and how pawns enter and leave the
 * level's pawn list. The reachability tests build a PawnWorld whose pawn starts at (0, 0, 40), and
 * their case loops expect that exact location again after each call, because walking and flying
 * are tried out by moving the pawn itself. The native actorReachable is stricter about a
 * navigation point: it also wants a path into it that fits the pawn. The last test swaps the test
 * move for a counting one that can fail midway.
 */
#include "Native/NPawn.h"
#include "UObject/World/PawnPaths.h"
#include "Support/PawnWorld.h"

#include "Support/ErrorText.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PawnReachability, AnswersByPhysicsAndDistanceAndLeavesThePawnWhereItWas)
{
	struct Case
	{
		const char* Label;
		uint8_t Physics;
		vec3 Target;
		bool Reachable;
	};
	const Case cases[] = {
		{ "a walk along the floor", 1, vec3(300, 0, 40), true },
		{ "a walk to the pawn's own spot", 1, vec3(0, 0, 40), true },
		{ "a walk over the ledge at x = 600 with no floor below", 1, vec3(700, 0, 40), false },
		{ "a target too high above the floor to stand beside", 1, vec3(300, 0, 140), false },
		{ "a falling pawn 1000 units away: the limit passes at equality", 2, vec3(1000, 0, 40), true },
		{ "a falling pawn 1000.5 units away", 2, vec3(1000.5f, 0, 40), false },
		{ "a flying pawn in open air", 4, vec3(300, 0, 200), true },
		{ "no physics", 0, vec3(300, 0, 40), false },
		{ "spider physics", 10, vec3(300, 0, 40), false },
	};
	PawnWorld world;
	UActor* target = world.Add("Actor", "Goal", vec3(), 1, 1);
	// With collision off the goal cannot stop the test moves that head for it.
	target->SetCollision(false, false, false);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		world.Pawn->Physics() = c.Physics;
		target->Location() = c.Target;
		EXPECT_EQ(world.Pawn->ActorReachable(target, false), c.Reachable);
		EXPECT_EQ(world.Pawn->Location(), vec3(0, 0, 40));
	}
	// The last case left physics 10, which answers false for a real target too. With walking back
	// on, the null target alone decides the answer.
	world.Pawn->Physics() = 1;
	EXPECT_FALSE(world.Pawn->ActorReachable(nullptr, false));
}

TEST(PawnReachability, TheNativeAsksForAReachIntoANavigationPoint)
{
	PawnWorld world;
	UNavigationPoint* from = world.Node("PathNode0", vec3(-100, 0, 40));
	UNavigationPoint* goal = world.Node("PathNode1", vec3(200, 0, 40));
	{
		uint32_t word = 0;
		BitfieldBool result(&word, 1);
		NPawn::actorReachable(world.Pawn, goal, result);
		EXPECT_FALSE(result) << "no path leads into the node";
		EXPECT_TRUE(world.Pawn->ActorReachable(goal, false)) << "the path functions ask for none";

		world.Connect(from, goal, 300, 10, 60);
		NPawn::actorReachable(world.Pawn, goal, result);
		EXPECT_FALSE(result) << "the only path is narrower than the pawn";

		world.Connect(from, goal, 300);
		NPawn::actorReachable(world.Pawn, goal, result);
		EXPECT_TRUE(result);

		// A list that loops back on itself ends its walk instead of hanging, and says so once.
		PawnWorld::Next(goal) = from;
		world.Level->ReachSpecs.clear();
		NPawn::actorReachable(world.Pawn, goal, result);
		EXPECT_FALSE(result);
		// Counted after the first walk over the looped list, so the second walk, from
		// FindPathToward, must add no line.
		const size_t logged = Logger::Get().Lines.size();
		UObject* found = nullptr;
		NPawn::FindPathToward(world.Pawn, goal, std::nullopt, std::nullopt, found);
		EXPECT_EQ(found, goal);
		EXPECT_EQ(Logger::Get().Lines.size(), logged);
	}
}

TEST(PawnList, AddAndRemoveKeepTheListOpen)
{
	PawnWorld world;
	UPawn* other = UObject::Cast<UPawn>(world.Add("Pawn", "Bot1", vec3(100, 0, 40), 17, 39));
	NPawn::AddPawn(other);
	NPawn::AddPawn(world.Pawn);
	// The pawn is already the head here. Linking it in front of itself would make it its own
	// nextPawn, and a walk of the list would never end.
	NPawn::AddPawn(world.Pawn);
	EXPECT_EQ(world.LevelInfo->PawnList(), world.Pawn);
	EXPECT_EQ(world.Pawn->nextPawn(), other) << "a second AddPawn leaves the list as it was";
	EXPECT_EQ(other->nextPawn(), nullptr);

	UPawn* stranger = UObject::Cast<UPawn>(world.Add("Pawn", "Bot2", vec3(200, 0, 40), 17, 39));
	NPawn::RemovePawn(stranger);
	EXPECT_EQ(world.LevelInfo->PawnList(), world.Pawn);
	// Bot1 is the tail, so the link of the pawn before it must change; removing the head
	// afterwards has to change PawnList instead.
	NPawn::RemovePawn(other);
	EXPECT_EQ(world.Pawn->nextPawn(), nullptr);
	NPawn::RemovePawn(world.Pawn);
	EXPECT_EQ(world.LevelInfo->PawnList(), nullptr);
}

TEST(PawnReachability, AWalkClimbsAGentleRampButNotASteepOne)
{
	struct Case
	{
		const char* Label;
		float Rise; // over the 300 units of the ramp from x = 600 to 900
		// x = 800 is two thirds up the ramp, where the surface is at 100 or 400, so the targets
		// lie 49 and 79 above it. An upright body meets a slant with its uphill edge, so its
		// centre stands higher on the steeper one.
		vec3 Target;
		bool Reachable;
	};
	// Slopes of 1 in 2 (normal Z 0.89) and 2 in 1 (normal Z 0.45, below the 0.7071 a walk stands on).
	const Case cases[] = {
		{ "a gentle ramp", 150, vec3(800, 0, 149), true },
		{ "a steep ramp", 600, vec3(800, 0, 479), false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		BspBuilder geometry = PawnWorld::Floor();
		// The ramp starts at x = 600, where the floor ends, so the walk passes from one to the
		// other without a gap.
		geometry.SlantedPlane(vec3(600, -200, 0), vec3(900, 200, c.Rise), 64);
		PawnWorld world(geometry);
		UActor* target = world.Add("Actor", "Goal", c.Target, 1, 1);
		target->SetCollision(false, false, false);
		EXPECT_EQ(world.Pawn->ActorReachable(target, false), c.Reachable);
		EXPECT_EQ(world.Pawn->Location(), vec3(0, 0, 40));
	}
}

TEST(PawnReachability, EveryWayOutOfATestPutsThePawnBack)
{
	// A counting stand-in for the world's test move, which raises an error at move FailAt (0: never).
	struct CountingMove
	{
		int Moves = 0;
		int FailAt = 0;
		PawnTestMove Previous;
		CountingMove()
		{
			// The function holds this object's address, so it must be taken out again before the
			// object dies, which the destructor does.
			Previous = SetPawnTestMove([this](UPawn* pawn, const vec3& delta) {
				// Counted before comparing, so 0 never matches and 1 fails the first move. With 5,
				// four real moves have already been made when the error is raised.
				if (++Moves == FailAt)
					Exception::Throw("the test move broke");
				return WorldTestMove(pawn, delta);
			});
		}
		~CountingMove() { SetPawnTestMove(std::move(Previous)); }
	};
	struct Case
	{
		const char* Label;
		uint8_t Physics;
		vec3 Target;
		int FailAt;
		bool AnyMoves;
		const char* Error;
	};
	const Case cases[] = {
		{ "a walk to the pawn's own spot makes no move", 1, vec3(0, 0, 40), 0, false, "(no error)" },
		{ "a falling pawn makes none either", 2, vec3(300, 0, 40), 0, false, "(no error)" },
		{ "a walk along the floor", 1, vec3(300, 0, 40), 0, true, "(no error)" },
		{ "a walk whose fifth move fails", 1, vec3(300, 0, 40), 5, true, "the test move broke" },
		{ "a flight whose first move fails", 4, vec3(300, 0, 200), 1, true, "the test move broke" },
	};
	PawnWorld world;
	UActor* target = world.Add("Actor", "Goal", vec3(), 1, 1);
	target->SetCollision(false, false, false);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		// Made anew for each case: the count starts at 0, and the previous test move is back
		// before the next case, even after an error.
		CountingMove counting;
		counting.FailAt = c.FailAt;
		world.Pawn->Physics() = c.Physics;
		target->Location() = c.Target;
		EXPECT_EQ(FirstErrorLine([&] { world.Pawn->ActorReachable(target, false); }), c.Error);
		EXPECT_EQ(counting.Moves > 0, c.AnyMoves);
		EXPECT_EQ(world.Pawn->Location(), vec3(0, 0, 40));
	}
}
