#pragma once

#include "Support/CollisionWorld.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UNavigationPoint.h"
#include "UObject/World/UPawn.h"

#include <cstdint>
#include <string>
#include <vector>

// A floor from x = -200 to 600 (its top at z = 0) in open air, unless the test gives geometry of its own; a
// walking pawn Bot0 standing on it at (0, 0, 40); and the navigation points the test adds, listed in the
// level in order and linked from its NavigationPointList.
struct PawnWorld : CollisionWorld
{
	UPawn* Pawn = nullptr;
	std::vector<UNavigationPoint*> Nodes;

	static BspBuilder Floor()
	{
		BspBuilder builder;
		builder.Slab(vec3(-200, -200, 0), vec3(600, 200, 0), -64, 0);
		return builder;
	}

	explicit PawnWorld(const BspBuilder& geometry = Floor())
	{
		Build(geometry);
		LevelInfo->XLevel() = Level;
		LevelInfo->Level() = LevelInfo;
		LevelInfo->bBegunPlay() = true;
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

	// A navigation point (of class PathNode unless given) that blocks nothing, with empty path lists,
	// appended to the navigation point list.
	UNavigationPoint* Node(const std::string& name, const vec3& at, const std::string& className = "PathNode")
	{
		auto* node = UObject::Cast<UNavigationPoint>(Add(className, name, at, 17, 39));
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

	// A path from start to end, listed in start's Paths and end's upstreamPaths; its index.
	int32_t Connect(UNavigationPoint* start, UNavigationPoint* end, int32_t distance, int32_t radius = 40, int32_t height = 60)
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
		return index;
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
};
