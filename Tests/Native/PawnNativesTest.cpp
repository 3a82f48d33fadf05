#include "Native/NPawn.h"
#include "Native/PawnPaths.h"

#include "Support/CollisionWorld.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/ULevel.h"
#include "UObject/ULevelInfo.h"
#include "UObject/UNavigationPoint.h"
#include "UObject/UPawn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// A floor from x = -200 to 600 (its top at z = 0) in open air, a walking pawn standing on it at the
	// origin, and the navigation points the test adds, listed in the level in order.
	struct PawnWorld : CollisionWorld
	{
		UPawn* Pawn = nullptr;

		PawnWorld()
		{
			BspBuilder builder;
			builder.Slab(vec3(-200, -200, 0), vec3(600, 200, 0), -64, 0);
			Build(builder);
			LevelInfo->XLevel() = Level;
			LevelInfo->Level() = LevelInfo;
			Pawn = UObject::Cast<UPawn>(Add("Pawn", "Bot0", vec3(0, 0, 40), 17, 39));
			Pawn->bCollideWorld() = true;
			Pawn->Physics() = 1;
			Pawn->MaxStepHeight() = 25;
		}

		UActor* Add(const std::string& className, const std::string& name, const vec3& at, float radius, float height)
		{
			UActor* actor = Spawn(className, name, at, radius, height);
			actor->ActorIndex = int32_t(Level->Actors.size());
			Level->Actors.push_back(actor);
			return actor;
		}

		// A path node that blocks nothing, with empty path lists, appended to the navigation point list.
		UNavigationPoint* Node(const std::string& name, const vec3& at)
		{
			auto* node = UObject::Cast<UNavigationPoint>(Add("PathNode", name, at, 17, 39));
			node->SetCollision(false, false, false);
			for (const PropertyDataOffset* list :
				{ &PropOffsets_NavigationPoint.Paths, &PropOffsets_NavigationPoint.PrunedPaths, &PropOffsets_NavigationPoint.upstreamPaths })
			{
				for (size_t i = 0; i < 16; i++)
					node->Element<int32_t>(*list, i) = -1;
			}
			if (Nodes.empty())
				LevelInfo->NavigationPointList() = node;
			else
				Next(Nodes.back()) = node;
			Nodes.push_back(node);
			return node;
		}

		static UObject*& Next(UNavigationPoint* node) { return node->Value<UObject*>(PropOffsets_NavigationPoint.nextNavigationPoint); }

		// A path from start to end, listed in start's Paths and end's upstreamPaths.
		void Connect(UNavigationPoint* start, UNavigationPoint* end, int32_t distance, int32_t radius = 40, int32_t height = 60)
		{
			int32_t index = int32_t(Level->ReachSpecs.size());
			ReachSpec path;
			path.Distance = distance;
			path.Start = start;
			path.End = end;
			path.ValueA = radius;
			path.ValueB = height;
			Level->ReachSpecs.push_back(path);
			Append(start, PropOffsets_NavigationPoint.Paths, index);
			Append(end, PropOffsets_NavigationPoint.upstreamPaths, index);
		}

		static void Append(UNavigationPoint* node, const PropertyDataOffset& list, int32_t index)
		{
			for (size_t i = 0; i < 16; i++)
			{
				if (node->Element<int32_t>(list, i) < 0)
				{
					node->Element<int32_t>(list, i) = index;
					return;
				}
			}
		}

		std::vector<UNavigationPoint*> Nodes;
	};
}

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
	target->SetCollision(false, false, false);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		world.Pawn->Physics() = c.Physics;
		target->Location() = c.Target;
		EXPECT_EQ(world.Pawn->ActorReachable(target, false), c.Reachable);
		EXPECT_EQ(world.Pawn->Location(), vec3(0, 0, 40));
	}
	world.Pawn->Physics() = 1;
	EXPECT_FALSE(world.Pawn->ActorReachable(nullptr, false));
}

TEST(PawnReachability, TheNativeAsksForAReachSpecIntoANavigationPoint)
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

		// A list that loops back on itself ends its walk instead of hanging.
		PawnWorld::Next(goal) = from;
		world.Level->ReachSpecs.clear();
		NPawn::actorReachable(world.Pawn, goal, result);
		EXPECT_FALSE(result);
	}
}

TEST(PawnList, AddAndRemoveKeepTheListOpen)
{
	PawnWorld world;
	UPawn* other = UObject::Cast<UPawn>(world.Add("Pawn", "Bot1", vec3(100, 0, 40), 17, 39));
	NPawn::AddPawn(other);
	NPawn::AddPawn(world.Pawn);
	NPawn::AddPawn(world.Pawn);
	EXPECT_EQ(world.LevelInfo->PawnList(), world.Pawn);
	EXPECT_EQ(world.Pawn->nextPawn(), other) << "a second AddPawn leaves the list as it was";
	EXPECT_EQ(other->nextPawn(), nullptr);

	UPawn* stranger = UObject::Cast<UPawn>(world.Add("Pawn", "Bot2", vec3(200, 0, 40), 17, 39));
	NPawn::RemovePawn(stranger);
	EXPECT_EQ(world.LevelInfo->PawnList(), world.Pawn);
	NPawn::RemovePawn(other);
	EXPECT_EQ(world.Pawn->nextPawn(), nullptr);
	NPawn::RemovePawn(world.Pawn);
	EXPECT_EQ(world.LevelInfo->PawnList(), nullptr);
}
