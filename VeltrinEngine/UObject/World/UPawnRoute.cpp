// Route finding over the level's navigation network: the per-search marks and costs, the start nodes near
// the pawn, the anchor of a location, the backward search from the destination and the route cache.

#include "UObject/World/PawnPaths.h"

#include "Utils/GameLaunchInfo.h"
#include "Utils/NativeRandom.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UNavigationPoint.h"
#include "UObject/World/UPawn.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace NavPoint
{
	bool EndPoint(UNavigationPoint* node) { return node->BoolValue(PropOffsets_NavigationPoint.bEndPoint); }
	void SetEndPoint(UNavigationPoint* node, bool value) { node->BoolValue(PropOffsets_NavigationPoint.bEndPoint) = value; }
	bool PlayerOnly(UNavigationPoint* node) { return node->BoolValue(PropOffsets_NavigationPoint.bPlayerOnly); }
	int32_t& Cost(UNavigationPoint* node) { return node->Value<int32_t>(PropOffsets_NavigationPoint.cost); }
}

NavigationWalk::NavigationWalk(UActor* actor)
{
	ULevelInfo* info = actor->Level();
	if (!info)
		return;
	ULevel* level = actor->XLevel();
	// A list without a loop holds no more nodes than the level has actors, so the extra step lets
	// it reach its end before the count runs out.
	StepsLeft = level ? level->Actors.size() + 1 : 65536;
	Current = info->NavigationPointList();
}

void NavigationWalk::Next()
{
	if (!Current)
		return;
	if (--StepsLeft == 0)
	{
		// Every path search walks the list again: one line says it for the run.
		Logger::Get().LogOnce("The navigation point list of the level loops; its walk stops after as many steps as the level has actors");
		Current = nullptr;
		return;
	}
	Current = UObject::TryCast<UNavigationPoint>(Current->Value<UObject*>(PropOffsets_NavigationPoint.nextNavigationPoint));
}

// Reads the node's list of reach indices, up to 16. The pointers returned lead into the level's
// ReachSpecs and hold only while that array is not resized.
std::vector<const ReachSpec*> NodeReaches(UNavigationPoint* node, const PropertyDataOffset& list, ULevel* level)
{
	std::vector<const ReachSpec*> reaches;
	for (size_t i = 0; i < 16; i++)
	{
		int32_t index = node->Element<int32_t>(list, i);
		// The first index outside the array ends the list, while a reach lacking a start or an end
		// is merely passed over.
		if (index < 0 || uint64_t(index) >= level->ReachSpecs.size())
			break;
		const ReachSpec& reach = level->ReachSpecs[uint64_t(index)];
		if (reach.Start && reach.End)
			reaches.push_back(&reach);
	}
	return reaches;
}

namespace
{
	float SquaredDistance(const vec3& a, const vec3& b)
	{
		vec3 d = a - b;
		return d.x * d.x + d.y * d.y + d.z * d.z;
	}

	bool Usable(UPawn* pawn, UNavigationPoint* node)
	{
		return !NavPoint::PlayerOnly(node) || pawn->bIsPlayer();
	}

	// Whether the reach is wide and tall enough for the pawn's cylinder, in whole units, and not pruned.
	bool Passable(const ReachSpec& reach, int32_t radius, int32_t height)
	{
		return reach.ValueA >= radius && reach.ValueB >= height && reach.FlagByte == 0;
	}

	UNavigationPoint* ObjectNode(UObject* object)
	{
		return UObject::TryCast<UNavigationPoint>(object);
	}

	// One step of the backward search. Cost is the distance from Node to the destination; Parent
	// is the queue index of the next step toward it, or -1 when that is the destination itself. An
	// index stays valid when the queue grows, where a pointer would not.
	struct RouteSearchEntry
	{
		UNavigationPoint* Node;
		int32_t Parent;
		int32_t Cost;
	};
}

void UPawn::ClearPaths()
{
	const std::string& game = GameLaunchInfo::Running().GameName;
	const bool keepCosts = game == "Klingons" || game == "Khg";
	for (NavigationWalk walk(this); walk.Node(); walk.Next())
	{
		UNavigationPoint* node = walk.Node();
		NavPoint::SetEndPoint(node, false);
		if (keepCosts)
			continue;
		if (node->BoolValue(PropOffsets_NavigationPoint.bSpecialCost))
		{
			ExpressionValue arg = ExpressionValue::ObjectValue(this);
			// The node's script sets the price for this very pawn, so the cost holds only for the
			// pawn that cleared the paths last.
			NavPoint::Cost(node) = CallEventByName(node, NameString("SpecialCost"), ArrayView<ExpressionValue>(&arg, 1)).ToInt();
		}
		else
		{
			NavPoint::Cost(node) = node->Value<int32_t>(PropOffsets_NavigationPoint.ExtraCost);
		}
	}
}

// Marks the nodes the pawn can get to directly; SearchRoute ends at these marks. They are stored
// in the nodes, which all pawns of the level share, so this has to run for the same pawn before
// its search.
bool UPawn::MarkStartNodes()
{
	int marked = 0;
	for (NavigationWalk walk(this); walk.Node(); walk.Next())
	{
		UNavigationPoint* node = walk.Node();
		NavPoint::SetEndPoint(node, false);
		// The old mark is cleared before this test, so the walk goes on after the eighth node to
		// wipe the rest. The limit is 1000 units, squared, and the cheap tests come before the
		// test moves of ActorReachable.
		if (marked >= 8 || !Usable(this, node) || SquaredDistance(node->Location(), Location()) > 1000000.0f)
			continue;
		if (ActorReachable(node, false))
		{
			NavPoint::SetEndPoint(node, true);
			marked++;
		}
	}
	return marked > 0;
}

UNavigationPoint* UPawn::FindAnchor(const vec3& location)
{
	std::vector<std::pair<float, UNavigationPoint*>> near;
	for (NavigationWalk walk(this); walk.Node(); walk.Next())
	{
		UNavigationPoint* node = walk.Node();
		float distance = SquaredDistance(node->Location(), location);
		if (distance <= 250000.0f && Usable(this, node))
			near.emplace_back(distance, node);
	}
	// Only the four nearest nodes within 500 units are traced, nearest first; a stable sort keeps
	// list order among equal distances. When all four are blocked there is no anchor, even if a
	// farther node has a clear line.
	std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
	if (near.size() > 4)
		near.resize(4);
	for (const auto& [distance, node] : near)
	{
		if (FastTrace(node->Location() + vec3(0.0f, 0.0f, BaseEyeHeight()), location))
			return node;
	}
	return nullptr;
}

// Searches from the destination along upstreamPaths until it meets nodes marked by MarkStartNodes,
// then reads the parents back as the route in travel order. An empty node list means that no route
// was found.
PathRoute SearchRoute(UPawn* pawn, UNavigationPoint* destination, int32_t maxEntries)
{
	PathRoute route;
	if (NavPoint::PlayerOnly(destination) && !pawn->bIsPlayer())
		return route;
	if (NavPoint::EndPoint(destination))
	{
		route.Nodes.push_back(destination);
		return route;
	}
	ULevel* level = pawn->XLevel();
	if (maxEntries <= 0 || !level)
		return route;

	const int32_t radius = int32_t(pawn->CollisionRadius());
	const int32_t height = int32_t(pawn->CollisionHeight());
	std::vector<RouteSearchEntry> queue;
	std::vector<int32_t> ends;
	std::unordered_map<UNavigationPoint*, int32_t> bestCost;

	auto expand = [&](UNavigationPoint* node, int32_t index, int32_t cost) {
		for (const ReachSpec* reach : NodeReaches(node, PropOffsets_NavigationPoint.upstreamPaths, level))
		{
			if (!Passable(*reach, radius, height) || !Usable(pawn, reach->Start))
				continue;
			int32_t total = reach->Distance + cost;
			// A node not met before gets a 0 here, which stands for no cost yet; after that only a
			// cheaper way is queued.
			int32_t& best = bestCost[reach->Start];
			if (best != 0 && total >= best)
				continue;
			best = total;
			// The entry is pushed just below, so the queue's present size is its index.
			if (NavPoint::EndPoint(reach->Start))
				ends.push_back(int32_t(queue.size()));
			// A cheaper way adds a second entry for the node and leaves the older one, because
			// other entries refer to their parents by position.
			queue.push_back({ reach->Start, index, total });
		}
	};

	expand(destination, -1, 0);
	// The limit is tested between expansions, and one expansion adds up to 16 entries, so the
	// queue can end up to 15 over it.
	for (size_t next = 0; next < queue.size() && queue.size() < size_t(maxEntries); next++)
	{
		// This must be a copy: expand pushes to the queue, which may move its storage and leave a
		// reference dangling.
		RouteSearchEntry entry = queue[next];
		// A start node is not expanded, since the pawn can walk there directly and the route need
		// not reach further back.
		if (!NavPoint::EndPoint(entry.Node))
			expand(entry.Node, int32_t(next), entry.Cost);
	}
	if (ends.empty())
		return route;

	std::stable_sort(ends.begin(), ends.end(), [&](int32_t a, int32_t b) { return queue[size_t(a)].Cost < queue[size_t(b)].Cost; });
	const int32_t chosen = ends.front();
	const float reach = float(radius * radius);
	for (int32_t index = chosen; index != -1; index = queue[size_t(index)].Parent)
	{
		UNavigationPoint* node = queue[size_t(index)].Node;
		vec3 d = node->Location() - pawn->Location();
		// The pawn already stands at this node, so it and the steps before it are dropped. For a
		// chain A, B, C with the pawn at B, the route becomes C and then the destination.
		if (reach > d.x * d.x + d.y * d.y + d.z * d.z && float(height) > std::fabs(d.z))
			route.Nodes.clear();
		else
			route.Nodes.push_back(node);
	}
	route.Nodes.push_back(destination);
	route.Cost = queue[size_t(chosen)].Cost;
	return route;
}

UActor* UPawn::SetRouteCache(const PathRoute& route)
{
	if (GameLaunchInfo::Running().EngineVersion >= 220)
	{
		// All 16 slots are written, so nothing of an earlier route remains behind a shorter one; a
		// longer route keeps its first 16 nodes.
		for (size_t i = 0; i < 16; i++)
			Element<UObject*>(PropOffsets_Pawn.RouteCache, i) = i < route.Nodes.size() ? route.Nodes[i] : nullptr;
	}
	return route.Nodes.empty() ? nullptr : route.Nodes.front();
}

UActor* UPawn::FollowRoute(const PathRoute& route)
{
	// The destructor clears the flag on every way out, a raised error included. While it is set,
	// FindPathToward finds no path for a script handler that asks.
	struct RoutingScope
	{
		UPawn* Pawn;
		explicit RoutingScope(UPawn* pawn) : Pawn(pawn) { Pawn->FindingPath = true; }
		~RoutingScope() { Pawn->FindingPath = false; }
	} routing(this);

	UActor* first = SetRouteCache(route);
	if (!first)
		return nullptr;
	UObject*& specialGoal = Value<UObject*>(PropOffsets_Pawn.SpecialGoal);
	if (first->IsProbeEnabled(EventName::SpecialHandling))
	{
		ExpressionValue arg = ExpressionValue::ObjectValue(this);
		UActor* special = UObject::Cast<UActor>(CallEvent(first, EventName::SpecialHandling, ArrayView<ExpressionValue>(&arg, 1)).ToObject());
		// The flag is read after the event, so a change the handler makes to it counts.
		if (!bCanDoSpecial())
		{
			specialGoal = nullptr;
			return nullptr;
		}
		specialGoal = special;
		if (!special || special == first || ActorReachable(special, false))
			return special;
		return FindPathToward(special, false);
	}
	// The special goal is now the next step itself, so it has served its purpose.
	if (first == specialGoal)
		specialGoal = nullptr;
	return first;
}

UActor* UPawn::FindPathToward(UObject* target, bool)
{
	UNavigationPoint* node = ObjectNode(target);
	if (!node)
	{
		if (UActor* actor = UObject::TryCast<UActor>(target))
			node = FindAnchor(actor->Location());
	}
	if (!node || !MarkStartNodes() || FindingPath)
	{
		// A failed request also empties the route cache, so script does not go on along an old
		// route.
		SetRouteCache(PathRoute());
		return nullptr;
	}
	return FollowRoute(SearchRoute(this, node, 1000));
}

UActor* UPawn::FindPathTo(const vec3& point, bool singlePath)
{
	return FindPathToward(FindAnchor(point), singlePath);
}

UActor* UPawn::FindRandomDestination()
{
	// Starts from up to eight nodes the pawn can reach and spreads along their Paths. The end
	// point mark serves as the visited mark, so a node still marked from an earlier search is not
	// added by the spread; ClearPaths removes such marks.
	std::vector<UNavigationPoint*> nodes;
	for (NavigationWalk walk(this); walk.Node() && nodes.size() < 8; walk.Next())
	{
		UNavigationPoint* node = walk.Node();
		if (!Usable(this, node))
			continue;
		if (SquaredDistance(node->Location(), Location()) <= 1000000.0f && ActorReachable(node, false))
		{
			NavPoint::SetEndPoint(node, true);
			nodes.push_back(node);
		}
	}
	if (nodes.empty())
		return nullptr;

	ULevel* level = XLevel();
	const int32_t radius = int32_t(CollisionRadius());
	const int32_t height = int32_t(CollisionHeight());
	// The list grows inside this loop and its size is read anew each round, so the spread goes on
	// until no new node turns up.
	for (size_t i = 0; level && i < nodes.size(); i++)
	{
		for (const ReachSpec* reach : NodeReaches(nodes[i], PropOffsets_NavigationPoint.Paths, level))
		{
			UNavigationPoint* end = reach->End;
			if (NavPoint::EndPoint(end) || !Passable(*reach, radius, height) || !Usable(this, end))
				continue;
			NavPoint::SetEndPoint(end, true);
			nodes.push_back(end);
		}
	}
	float r = float(NativeRandom::Next()) * (1.0f / 2147483648.0f);
	// Rounding gives the first and last node half the share of the others: with five nodes, index
	// 0 takes r below 0.125 and index 1 takes 0.125 up to 0.375.
	size_t index = size_t(std::lround(r * float(nodes.size() - 1)));
	return nodes[std::min(index, nodes.size() - 1)];
}

UActor* UPawn::FindBestInventoryPath(float& weight)
{
	// Set first, so that the returns without a path report a weight of 0.
	weight = 0.0f;
	// The start nodes depend only on the pawn, so one marking serves the searches for all the
	// spots.
	if (!MarkStartNodes())
	{
		SetRouteCache(PathRoute());
		return nullptr;
	}
	UNavigationPoint* bestSpot = nullptr;
	PathRoute bestRoute;
	float bestWeight = 0.0f;
	for (NavigationWalk walk(this); walk.Node(); walk.Next())
	{
		UInventorySpot* spot = UObject::TryCast<UInventorySpot>(walk.Node());
		if (!spot)
			continue;
		UObject* item = spot->Value<UObject*>(PropOffsets_InventorySpot.markedItem);
		if (!item || !(item->GetStateName() == NameString("PickUp")))
			continue;
		ExpressionValue arg = ExpressionValue::ObjectValue(this);
		float desire = CallEventByName(item, NameString("BotDesireability"), ArrayView<ExpressionValue>(&arg, 1)).ToFloat();
		if (desire <= 0.0f)
			continue;
		PathRoute route = SearchRoute(this, spot, 1000);
		// A desire of 0.5 over a route of cost 1000 weighs 0.0005, so near items win over equally
		// wanted far ones. A cost below 1 leaves the desire undivided.
		float spotWeight = route.Cost >= 1 ? desire / float(route.Cost) : desire;
		if (!bestSpot || spotWeight > bestWeight)
		{
			bestSpot = spot;
			bestWeight = spotWeight;
			bestRoute = std::move(route);
		}
	}
	if (!bestSpot)
	{
		SetRouteCache(PathRoute());
		return nullptr;
	}
	weight = bestWeight;
	return FollowRoute(bestRoute);
}

vec3 UPawn::AIPickRandomDestination(float minDist, float maxDist, int32_t centralYaw, float yawDistribution, int32_t centralPitch,
	float pitchDistribution, float distanceFactor)
{
	// The angle differences are compared the short way round the circle, so a cone that spans yaw 32768
	// (or a central yaw given outside one turn) keeps the nodes inside it.
	auto angleOff = [](int32_t a, int32_t b) { return std::abs(int32_t(int16_t(uint16_t(uint32_t(a) - uint32_t(b))))); };
	ClearPaths();
	std::vector<UNavigationPoint*> nodes;
	for (NavigationWalk walk(this); walk.Node(); walk.Next())
	{
		UNavigationPoint* node = walk.Node();
		if (!ActorReachable(node, false))
			continue;
		vec3 offset = node->Location() - Location();
		float dist = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
		// The factor stretches or shrinks only the upper limit.
		if (dist < minDist || dist > maxDist * distanceFactor)
			continue;
		// A node at the pawn's own place has no direction and is compared as yaw 0, pitch 0.
		int32_t yaw = 0, pitch = 0;
		if (dist > 1.1920929e-7f)
		{
			vec3 n = offset * (1.0f / dist);
			yaw = int32_t(std::atan2(n.y, n.x) * 10430.378f);
			pitch = int32_t(std::atan2(n.z, std::sqrt(n.x * n.x + n.y * n.y)) * 10430.378f);
		}
		// The distributions are degrees to either side: 45 allows 65536 * 45 / 360 = 8192 units
		// each way, a cone 90 degrees wide.
		if (float(angleOff(yaw, centralYaw)) > 65536.0f * yawDistribution / 360.0f ||
			float(angleOff(pitch, centralPitch)) > 65536.0f * pitchDistribution / 360.0f)
			continue;
		nodes.push_back(node);
	}
	if (nodes.empty())
		return vec3(0.0f, 0.0f, 0.0f);
	float r = float(NativeRandom::Next()) / 2147483647.0f;
	// Rounding down gives the nodes equal shares. r can reach 1, which with four nodes would give
	// index 4, so it is held to 3.
	size_t index = std::min(size_t(std::floor(r * float(nodes.size()))), nodes.size() - 1);
	return nodes[index]->Location();
}
