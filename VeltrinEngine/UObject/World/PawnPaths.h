#pragma once

#include "Collision/TraceHitList.h"
#include "UObject/Level/ULevel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class UActor;
class UNavigationPoint;
class UPawn;
struct PropertyDataOffset;

// A route over the navigation network: the nodes in travel order (first = where to head next, last = the
// destination) and the sum of the reach entries' distances; 0 for an empty or one-node route.
struct PathRoute
{
	std::vector<UNavigationPoint*> Nodes;
	int32_t Cost = 0;
};

// The test move the reach tests probe with: the pawn's cylinder swept by delta, the pawn left where it is
// and nothing raised. A test or a benchmark puts a fake or a counting wrapper in its place; SetPawnTestMove
// returns the move it replaces, and an empty function puts the world's own back.
using PawnTestMove = std::function<CollisionHit(UPawn* pawn, const vec3& delta)>;
PawnTestMove SetPawnTestMove(PawnTestMove move);
CollisionHit WorldTestMove(UPawn* pawn, const vec3& delta);

// A walk along LevelInfo.NavigationPointList and each point's nextNavigationPoint. The links come from map
// data and may loop: the walk stops after as many steps as the level has actors and logs that once.
class NavigationWalk
{
public:
	explicit NavigationWalk(UActor* actor);
	UNavigationPoint* Node() const { return Current; }
	void Next();

private:
	UNavigationPoint* Current = nullptr;
	size_t StepsLeft = 0;
};

// The reach entries that one of a node's 16-entry lists (Paths, PrunedPaths, upstreamPaths) names, in order:
// the list ends at its first index that is negative or past the level's table. Entries without both ends
// are left out.
std::vector<const ReachSpec*> NodeReaches(UNavigationPoint* node, const PropertyDataOffset& list, ULevel* level);

// The backward search from the destination to the pawn's marked start nodes, over at most maxEntries
// queue entries.
PathRoute SearchRoute(UPawn* pawn, UNavigationPoint* destination, int32_t maxEntries);

// Navigation point properties the path code reads and writes.
namespace NavPoint
{
	bool EndPoint(UNavigationPoint* node);
	void SetEndPoint(UNavigationPoint* node, bool value);
	bool PlayerOnly(UNavigationPoint* node);
	int32_t& Cost(UNavigationPoint* node);
}
