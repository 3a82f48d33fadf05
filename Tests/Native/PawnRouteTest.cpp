#include "Native/NPawn.h"
#include "Native/NativeTestSupport.h"
#include "UObject/World/PawnPaths.h"
#include "Support/PawnWorld.h"

#include "Support/ErrorText.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/World/UInventory.h"
#include "VM/EventName.h"
#include "VM/FunctionLookup.h"
#include "VM/NativeFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
	using Names = std::vector<std::string>;

	Names RouteCacheNames(UPawn* pawn)
	{
		Names names;
		for (size_t i = 0; i < 16; i++)
		{
			UObject* node = pawn->Element<UObject*>(PropOffsets_Pawn.RouteCache, i);
			names.push_back(node ? node->Name.ToString() : "None");
		}
		return names;
	}

	// The route cache a route of these nodes leaves: the nodes, then None up to the 16 slots.
	Names CacheOf(Names nodes)
	{
		nodes.resize(16, "None");
		return nodes;
	}

	Names NodeNames(const PathRoute& route)
	{
		Names names;
		for (UNavigationPoint* node : route.Nodes)
			names.push_back(node->Name.ToString());
		return names;
	}

	UActor* Marker(PawnWorld& world, const std::string& name, const vec3& at)
	{
		UActor* actor = world.Add("Actor", name, at, 1, 1);
		actor->SetCollision(false, false, false);
		return actor;
	}

	// A script function of a class or a state for the length of a test, handled by a native bound by name:
	// it takes one object (the pawn) and Body, given both, writes its result, a property of the kind the test
	// gives. A function named after an engine event is probed in its owner, as compiled script declares it.
	class ScriptFunction
	{
	public:
		ScriptFunction(UState* owner, const std::string& name, UProperty* result, std::function<void(UObject* self, UObject* other, void* result)> body)
			: Owner(owner)
		{
			UObjectProperty* other = NewProperty<UObjectProperty>("Other");
			other->PropertyFlags = 0x80;
			result->PropertyFlags = 0x80 | 0x400;
			Func = MakeStruct<UFunction>(name, { other, result });
			Func->FunctionFlags = UFunction::FunctionNative;
			Func->DeclaringStruct = owner;
			Func->UseNativeLocals();
			Functions()[Func->Name] = Func;
			SavedProbeMask = Owner->ProbeMask;
			EventName event;
			if (LookupEventName(Func->Name, event) && int(event) < 64)
				Owner->ProbeMask |= uint64_t(1) << int(event);
			NativeFunctions::RegisterNativeFunc(owner->Name, Func->Name, 0,
				[body](UObject* self, ExpressionValue* args) { body(self, args[0].ToObject(), args[1].ValuePtr); });
		}
		~ScriptFunction()
		{
			Functions().erase(Func->Name);
			// What calls by name found may have been this function.
			FunctionLookupGeneration++;
			Owner->ProbeMask = SavedProbeMask;
		}
		ScriptFunction(const ScriptFunction&) = delete;
		ScriptFunction& operator=(const ScriptFunction&) = delete;

	private:
		UState::FunctionMap& Functions()
		{
			if (UClass* cls = dynamic_cast<UClass*>(Owner))
				return cls->FunctionsByName;
			return Owner->Functions;
		}

		UState* Owner;
		UFunction* Func = nullptr;
		uint64_t SavedProbeMask = 0;
	};

	// A state of a class for the length of a test, taking every event.
	class ScriptState
	{
	public:
		ScriptState(UClass* cls, const std::string& name) : Cls(cls)
		{
			State = NewField<UState>(name);
			State->IgnoreMask = ~uint64_t(0);
			Cls->StatesByName[State->Name] = State;
			FunctionLookupGeneration++;
		}
		~ScriptState()
		{
			Cls->StatesByName.erase(State->Name);
			FunctionLookupGeneration++;
		}
		ScriptState(const ScriptState&) = delete;
		ScriptState& operator=(const ScriptState&) = delete;

		UState* State = nullptr;

	private:
		UClass* Cls;
	};

	UClass* EngineClass(const char* name)
	{
		return CollisionWorld::Packages().FindClass(NameString(std::string("Engine.") + name));
	}

	// A start node S beside the pawn, then a diamond to the destination D past the end of the floor: over A
	// at cost first + 150 and over B at 100 + 150. Only S is within reach of the pawn.
	struct Diamond : PawnWorld
	{
		UNavigationPoint* S = Node("S", vec3(100, 0, 40));
		UNavigationPoint* A = Node("A", vec3(800, 100, 40));
		UNavigationPoint* B = Node("B", vec3(800, -100, 40));
		UNavigationPoint* D = Node("D", vec3(1500, 0, 40));

		explicit Diamond(int32_t first = 150)
		{
			Connect(S, A, first);
			Connect(A, D, 150);
			Connect(S, B, 100);
			Connect(B, D, 150);
		}
	};
}

TEST(PawnRoutes, TheSearchTakesTheCheapestChainAndTheFirstOfEqualOnes)
{
	struct Case
	{
		int32_t First;
		Names Route;
		int32_t Cost;
	};
	// 300 over A against 250 over B; then 250 each, where the entry over A is appended first; then 200 over A.
	const Case cases[] = { { 150, { "S", "B", "D" }, 250 }, { 100, { "S", "A", "D" }, 250 }, { 50, { "S", "A", "D" }, 200 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.First);
		Diamond world(c.First);
		NavPoint::SetEndPoint(world.S, true);
		PathRoute route = SearchRoute(world.Pawn, world.D, 1000);
		EXPECT_EQ(NodeNames(route), c.Route);
		EXPECT_EQ(route.Cost, c.Cost);
	}
}

TEST(PawnRoutes, TheRouteDropsWhatThePawnStandsAtAndLeavesPlayerOnlyNodesToPlayers)
{
	Diamond world;
	NavPoint::SetEndPoint(world.D, true);
	PathRoute own = SearchRoute(world.Pawn, world.D, 1000);
	EXPECT_EQ(NodeNames(own), Names({ "D" })) << "a destination that is a start node is the route alone";
	EXPECT_EQ(own.Cost, 0);
	NavPoint::SetEndPoint(world.D, false);

	NavPoint::SetEndPoint(world.S, true);
	world.S->Location() = vec3(5, 0, 40);
	PathRoute standing = SearchRoute(world.Pawn, world.D, 1000);
	EXPECT_EQ(NodeNames(standing), Names({ "B", "D" })) << "the node the pawn stands at is left out";
	EXPECT_EQ(standing.Cost, 250);
	world.S->Location() = vec3(100, 0, 40);

	// B for players only: a bot goes over A, a player over B; a player-only destination has no route for a bot.
	world.B->BoolValue(PropOffsets_NavigationPoint.bPlayerOnly) = true;
	EXPECT_EQ(NodeNames(SearchRoute(world.Pawn, world.D, 1000)), Names({ "S", "A", "D" }));
	world.Pawn->bIsPlayer() = true;
	EXPECT_EQ(NodeNames(SearchRoute(world.Pawn, world.D, 1000)), Names({ "S", "B", "D" }));
	world.Pawn->bIsPlayer() = false;
	world.D->BoolValue(PropOffsets_NavigationPoint.bPlayerOnly) = true;
	EXPECT_TRUE(SearchRoute(world.Pawn, world.D, 1000).Nodes.empty());

	// A path too narrow for the pawn is not taken.
	world.D->BoolValue(PropOffsets_NavigationPoint.bPlayerOnly) = false;
	world.B->BoolValue(PropOffsets_NavigationPoint.bPlayerOnly) = false;
	world.Level->ReachSpecs[3].ValueA = 10;
	EXPECT_EQ(NodeNames(SearchRoute(world.Pawn, world.D, 1000)), Names({ "S", "A", "D" }));
}

TEST(PawnRoutes, FindPathTowardMarksTheStartNodesAndFillsTheRouteCache)
{
	RunningGameScope game("UnrealTournament", 436);
	Diamond world;
	world.Pawn->Element<UObject*>(PropOffsets_Pawn.RouteCache, 15) = world.A;
	UObject* result = nullptr;
	NPawn::FindPathToward(world.Pawn, world.D, std::nullopt, std::nullopt, result);
	EXPECT_EQ(result, world.S);
	EXPECT_EQ(RouteCacheNames(world.Pawn), CacheOf({ "S", "B", "D" }));
	EXPECT_TRUE(NavPoint::EndPoint(world.S));
	EXPECT_FALSE(NavPoint::EndPoint(world.A)) << "A stands past the end of the floor";
	EXPECT_FALSE(world.Pawn->FindingPath);

	// Toward an actor or a point: the route leads to the visible node nearest to it.
	UActor* goal = Marker(world, "Goal", vec3(1400, 50, 40));
	NPawn::FindPathToward(world.Pawn, goal, std::nullopt, std::nullopt, result);
	EXPECT_EQ(result, world.S);
	EXPECT_EQ(RouteCacheNames(world.Pawn), CacheOf({ "S", "B", "D" }));
	NPawn::FindPathTo(world.Pawn, vec3(850, -100, 40), std::nullopt, std::nullopt, result);
	EXPECT_EQ(RouteCacheNames(world.Pawn), CacheOf({ "S", "B" }));

	// Nothing to head for: no anchor near the point, no start node near the pawn.
	NPawn::FindPathTo(world.Pawn, vec3(5000, 0, 40), std::nullopt, std::nullopt, result);
	EXPECT_EQ(result, nullptr);
	EXPECT_EQ(RouteCacheNames(world.Pawn), Names(16, "None"));
	world.Pawn->Location() = vec3(-3000, 0, 40);
	NPawn::FindPathToward(world.Pawn, world.D, std::nullopt, std::nullopt, result);
	EXPECT_EQ(result, nullptr);
	EXPECT_EQ(RouteCacheNames(world.Pawn), Names(16, "None"));
}

TEST(PawnRoutes, TheRouteCacheHoldsSixteenNodesAndOldEnginesLeaveItAlone)
{
	// A chain of 20 nodes from N0 beside the pawn on past the end of the floor.
	PawnWorld world;
	std::vector<UNavigationPoint*> chain;
	for (int i = 0; i < 20; i++)
	{
		chain.push_back(world.Node("N" + std::to_string(i), vec3(i == 0 ? 100.0f : 650.0f + 50.0f * float(i), 0, 40)));
		if (i > 0)
			world.Connect(chain[size_t(i - 1)], chain.back(), 50);
	}
	Names first16;
	for (int i = 0; i < 16; i++)
		first16.push_back("N" + std::to_string(i));
	UObject* result = nullptr;
	{
		RunningGameScope game("Unreal", 220);
		NPawn::FindPathToward(world.Pawn, chain.back(), std::nullopt, std::nullopt, result);
		EXPECT_EQ(result, chain[0]);
		EXPECT_EQ(RouteCacheNames(world.Pawn), first16);
	}
	{
		RunningGameScope game("Unreal", 219);
		NPawn::FindPathToward(world.Pawn, chain[2], std::nullopt, std::nullopt, result);
		EXPECT_EQ(result, chain[0]) << "the answer is still the route's first node";
		EXPECT_EQ(RouteCacheNames(world.Pawn), first16) << "below engine version 220 the cache stays";
		NPawn::FindPathToward(world.Pawn, nullptr, std::nullopt, std::nullopt, result);
		EXPECT_EQ(RouteCacheNames(world.Pawn), first16);
	}
}

TEST(PawnRoutes, ClearPathsTakesTheExtraOrSpecialCostExceptInTheKlingonGames)
{
	for (const char* name : { "UnrealTournament", "Klingons", "Khg" })
	{
		SCOPED_TRACE(name);
		RunningGameScope game(name, 436);
		const bool keeps = std::string(name) != "UnrealTournament";
		PawnWorld world;
		UNavigationPoint* plain = world.Node("Plain", vec3(100, 0, 40));
		UNavigationPoint* special = world.Node("Special", vec3(200, 0, 40));
		plain->Value<int32_t>(PropOffsets_NavigationPoint.ExtraCost) = 7;
		special->BoolValue(PropOffsets_NavigationPoint.bSpecialCost) = true;
		UObject* asked = nullptr;
		ScriptFunction specialCost(EngineClass("PathNode"), "SpecialCost", NewProperty<UFloatProperty>("ReturnValue"), [&](UObject* self, UObject*, void* result) {
			asked = self;
			*static_cast<float*>(result) = 12.7f;
		});
		for (UNavigationPoint* node : { plain, special })
		{
			NavPoint::Cost(node) = 99;
			NavPoint::SetEndPoint(node, true);
		}
		NPawn::ClearPaths(world.Pawn);
		EXPECT_FALSE(NavPoint::EndPoint(plain));
		EXPECT_FALSE(NavPoint::EndPoint(special));
		EXPECT_EQ(NavPoint::Cost(plain), keeps ? 99 : 7);
		EXPECT_EQ(NavPoint::Cost(special), keeps ? 99 : 12) << "a float cost is truncated";
		EXPECT_EQ(asked, keeps ? nullptr : special);

		// With its third argument false FindPathTo leaves the costs as they are.
		NavPoint::Cost(plain) = 55;
		UObject* found = nullptr;
		NPawn::FindPathTo(world.Pawn, vec3(100, 0, 40), std::nullopt, false, found);
		EXPECT_EQ(NavPoint::Cost(plain), 55);
		NPawn::FindPathTo(world.Pawn, vec3(100, 0, 40), std::nullopt, std::nullopt, found);
		EXPECT_EQ(NavPoint::Cost(plain), keeps ? 55 : 7);
		EXPECT_EQ(found, plain);
	}

	RunningGameScope game("UnrealTournament", 436);
	PawnWorld world;
	world.Node("Special", vec3(200, 0, 40))->BoolValue(PropOffsets_NavigationPoint.bSpecialCost) = true;
	ScriptFunction text(EngineClass("PathNode"), "SpecialCost", NewProperty<UStrProperty>("ReturnValue"), [](UObject*, UObject*, void*) {});
	EXPECT_EQ(FirstErrorLine([&] { NPawn::ClearPaths(world.Pawn); }), "Not an int compatible value");
}

TEST(PawnRoutes, TheFirstNodeOfTheRouteMayHandItsSpecialGoalToThePawn)
{
	RunningGameScope game("UnrealTournament", 436);
	Diamond world;
	UActor* nearby = Marker(world, "Nearby", vec3(200, 50, 40));
	UActor* away = Marker(world, "Away", vec3(1400, 300, 40));
	// S hands over what Special holds while it is in state Special.
	ScriptState state(EngineClass("PathNode"), "Special");
	UObject* special = nullptr;
	UObject* asked = nullptr;
	ScriptFunction handler(state.State, "SpecialHandling", NewProperty<UObjectProperty>("ReturnValue"), [&](UObject* self, UObject* other, void* result) {
		asked = self == world.S ? other : nullptr;
		*static_cast<UObject**>(result) = special;
	});
	world.S->GotoState(NameString("Special"), NameString());

	struct Case
	{
		const char* Label;
		bool CanDoSpecial;
		UObject* Special;
		UObject* Answer;
		UObject* SpecialGoal;
		Names Cache;
	};
	const Case cases[] = {
		{ "a goal within reach", true, nearby, nearby, nearby, { "S", "B", "D" } },
		{ "a goal out of reach finds no second route", true, away, nullptr, away, {} },
		{ "the first node itself", true, world.S, world.S, world.S, { "S", "B", "D" } },
		{ "no goal", true, nullptr, nullptr, nullptr, { "S", "B", "D" } },
		{ "a pawn that does no specials", false, nearby, nullptr, nullptr, { "S", "B", "D" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		world.Pawn->bCanDoSpecial() = c.CanDoSpecial;
		world.Pawn->Value<UObject*>(PropOffsets_Pawn.SpecialGoal) = world.A;
		special = c.Special;
		UObject* result = world.A;
		NPawn::FindPathToward(world.Pawn, world.D, std::nullopt, std::nullopt, result);
		EXPECT_EQ(result, c.Answer);
		EXPECT_EQ(world.Pawn->Value<UObject*>(PropOffsets_Pawn.SpecialGoal), c.SpecialGoal);
		EXPECT_EQ(RouteCacheNames(world.Pawn), CacheOf(c.Cache));
		EXPECT_FALSE(world.Pawn->FindingPath);
	}
	EXPECT_EQ(asked, world.Pawn) << "S's handler is given the pawn";

	// Without the event a first node that is the special goal ends it.
	world.S->GotoState(NameString(), NameString());
	world.Pawn->Value<UObject*>(PropOffsets_Pawn.SpecialGoal) = world.S;
	UObject* result = nullptr;
	NPawn::FindPathToward(world.Pawn, world.D, std::nullopt, std::nullopt, result);
	EXPECT_EQ(result, world.S);
	EXPECT_EQ(world.Pawn->Value<UObject*>(PropOffsets_Pawn.SpecialGoal), nullptr);

	// A handler that answers no object fails the call, and the pawn is not left routing.
	ScriptState numbers(EngineClass("PathNode"), "Numbers");
	ScriptFunction number(numbers.State, "SpecialHandling", NewProperty<UIntProperty>("ReturnValue"), [](UObject*, UObject*, void*) {});
	world.S->GotoState(NameString("Numbers"), NameString());
	EXPECT_EQ(FirstErrorLine([&] { NPawn::FindPathToward(world.Pawn, world.D, std::nullopt, std::nullopt, result); }), "Not an object value");
	EXPECT_FALSE(world.Pawn->FindingPath);
}

TEST(PawnRoutes, TheBestInventoryWeighsDesireAgainstTheRouteCost)
{
	RunningGameScope game("UnrealTournament", 436);
	PawnWorld world;
	UNavigationPoint* s = world.Node("S", vec3(100, 0, 40));
	UNavigationPoint* near = world.Node("NearSpot", vec3(800, 0, 40), "InventorySpot");
	UNavigationPoint* far = world.Node("FarSpot", vec3(1100, 0, 40), "InventorySpot");
	UNavigationPoint* cut = world.Node("CutOffSpot", vec3(1300, 0, 40), "InventorySpot");
	world.Connect(s, near, 100);
	world.Connect(s, far, 400);
	std::map<UObject*, float> desire;
	std::map<UNavigationPoint*, UActor*> items;
	for (UNavigationPoint* spot : { near, far, cut })
	{
		UActor* item = world.Add("Inventory", spot->Name.ToString() + "Item", spot->Location(), 10, 10);
		spot->Value<UObject*>(PropOffsets_InventorySpot.markedItem) = item;
		items[spot] = item;
	}
	// The games' items wait to be picked up in state Pickup; BotDesireability is a function of the class.
	UClass* inventory = EngineClass("Inventory");
	ScriptState pickup(inventory, "Pickup");
	ScriptFunction botDesire(inventory, "BotDesireability", NewProperty<UFloatProperty>("ReturnValue"),
		[&](UObject* self, UObject*, void* result) { *static_cast<float*>(result) = desire.count(self) ? desire[self] : 0.0f; });

	struct Case
	{
		const char* Label;
		float Near, Far, CutOff;
		bool FarOnly; // only the far item waits in state Pickup
		UObject* Answer;
		float Weight;
		Names Cache;
	};
	const Case cases[] = {
		{ "2 over 100 beats 3 over 400", 2, 3, 0, false, s, 0.02f, { "S", "NearSpot" } },
		{ "an item not waiting to be picked up is left out", 2, 3, 0, true, s, 0.0075f, { "S", "FarSpot" } },
		{ "a spot without a route keeps its whole desire", 2, 3, 0.5f, false, nullptr, 0.5f, {} },
		{ "nothing desired", 0, -1, 0, false, nullptr, 0, {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		const float values[] = { c.Near, c.Far, c.CutOff };
		UNavigationPoint* spots[] = { near, far, cut };
		for (int i = 0; i < 3; i++)
		{
			UActor* item = items[spots[i]];
			desire[item] = values[i];
			item->GotoState(NameString(c.FarOnly && spots[i] != far ? "None" : "Pickup"), NameString());
		}
		float weight = -1;
		UObject* result = world.Pawn;
		NPawn::FindBestInventoryPath(world.Pawn, weight, false, result);
		EXPECT_EQ(result, c.Answer);
		EXPECT_FLOAT_EQ(weight, c.Weight);
		EXPECT_EQ(RouteCacheNames(world.Pawn), CacheOf(c.Cache));
	}

	// A handler that answers no number fails the call.
	float weight = -1;
	UObject* result = nullptr;
	{
		ScriptFunction text(inventory, "BotDesireability", NewProperty<UStrProperty>("ReturnValue"), [](UObject*, UObject*, void*) {});
		EXPECT_EQ(FirstErrorLine([&] { NPawn::FindBestInventoryPath(world.Pawn, weight, false, result); }), "Not a float compatible value");
	}

	world.Pawn->Location() = vec3(-3000, 0, 40);
	NPawn::FindBestInventoryPath(world.Pawn, weight, false, result);
	EXPECT_EQ(result, nullptr) << "no start node";
	EXPECT_EQ(weight, 0.0f);
}

TEST(PawnRoutes, ARandomDestinationComesFromTheStartNodesAndTheirFlood)
{
	RunningGameScope game("UnrealTournament", 436);
	Diamond world;
	// S is the only start node; the flood over the paths reaches A and B from it, then D from A.
	const UNavigationPoint* order[] = { world.S, world.A, world.B, world.D };
	for (uint32_t seed : { 1u, 12345u, 987654321u, 2147483000u })
	{
		SCOPED_TRACE(seed);
		uint32_t draw = 0;
		{
			RandomStateScope random(seed);
			draw = NativeRandom::Next();
		}
		UObject* result = nullptr;
		{
			RandomStateScope random(seed);
			NPawn::FindRandomDest(world.Pawn, std::nullopt, result);
		}
		for (UNavigationPoint* node : { world.S, world.A, world.B, world.D })
			EXPECT_TRUE(NavPoint::EndPoint(node)) << node->Name.ToString();
		EXPECT_EQ(result, order[std::lround(double(draw) / 2147483648.0 * 3.0)]);
	}

	// Without usable paths the one start node is every answer; a player-only node is left to players.
	world.Level->ReachSpecs[0].FlagByte = 1;
	world.Level->ReachSpecs[2].ValueB = 20;
	for (uint32_t seed : { 1u, 2147483000u })
	{
		RandomStateScope random(seed);
		UObject* result = nullptr;
		NPawn::FindRandomDest(world.Pawn, std::nullopt, result);
		EXPECT_EQ(result, world.S);
		EXPECT_FALSE(NavPoint::EndPoint(world.A));
	}
	world.S->BoolValue(PropOffsets_NavigationPoint.bPlayerOnly) = true;
	UObject* result = world.S;
	NPawn::FindRandomDest(world.Pawn, std::nullopt, result);
	EXPECT_EQ(result, nullptr);
}

TEST(PawnRoutes, AIPickRandomDestinationKeepsTheNodesInTheDistanceBandAndTheViewCone)
{
	BspBuilder floor;
	floor.Slab(vec3(-800, -800, 0), vec3(800, 800, 0), -64, 0);
	PawnWorld world(floor);
	// Yaw from the pawn at the origin: Ahead 0, Right -16000, FarRight -20000, and two nodes straight behind
	// at either side of 32768; Far lies ahead, 600 units off.
	auto around = [](float yaw, float distance) {
		float angle = yaw / 10430.378f;
		return vec3(distance * std::cos(angle), distance * std::sin(angle), 40);
	};
	world.Node("Ahead", around(0, 300));
	world.Node("Right", around(-16000, 300));
	world.Node("FarRight", around(-20000, 300));
	world.Node("BehindLeft", vec3(-300, 1, 40));
	world.Node("BehindRight", vec3(-300, -1, 40));
	world.Node("Far", around(0, 600));
	struct Case
	{
		const char* Label;
		int32_t CentralYaw;
		float YawRange;
		float MaxDistance;
		float Factor;
		std::set<std::string> Picks;
	};
	const Case cases[] = {
		{ "a quarter turn either side of 0", 0, 90, 400, 1, { "Ahead", "Right" } },
		{ "the same cone given a turn further on", 65536, 90, 400, 1, { "Ahead", "Right" } },
		{ "a narrow cone around 32767 spans the wrap to -32768", 32767, 10, 400, 1, { "BehindLeft", "BehindRight" } },
		{ "the same cone around -32768", -32768, 10, 400, 1, { "BehindLeft", "BehindRight" } },
		{ "the distance factor widens the band", 0, 10, 400, 2, { "Ahead", "Far" } },
		{ "nothing within the band", 0, 90, 100, 1, {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Label);
		std::set<std::string> picks;
		RandomStateScope random(12345);
		for (int i = 0; i < 40; i++)
		{
			vec3 destination(1, 1, 1);
			NPawn::AIPickRandomDestination(world.Pawn, 50, c.MaxDistance, c.CentralYaw, c.YawRange, 0, 90, 0, c.Factor, destination);
			if (destination == vec3(0, 0, 0))
				continue;
			for (UNavigationPoint* node : world.Nodes)
			{
				if (node->Location() == destination)
					picks.insert(node->Name.ToString());
			}
		}
		EXPECT_EQ(picks, c.Picks);
	}
}

TEST(PawnRoutes, TheAnchorIsTheFirstVisibleOfTheFourNearestNodes)
{
	// Four nodes inside a solid block, hidden from the location at the origin; Open in plain view 499 units off.
	BspBuilder geometry = PawnWorld::Floor();
	geometry.Box(vec3(100, -100, 0), vec3(400, 100, 300));
	PawnWorld world(geometry);
	std::vector<UNavigationPoint*> hidden;
	for (int i = 0; i < 4; i++)
		hidden.push_back(world.Node("Hidden" + std::to_string(i), vec3(150.0f + 60.0f * float(i), 0, 40)));
	UNavigationPoint* open = world.Node("Open", vec3(-499, 0, 40));
	EXPECT_EQ(world.Pawn->FindAnchor(vec3(0, 0, 40)), nullptr) << "the visible node is the fifth nearest";
	hidden.back()->Location() = vec3(550, 0, 40);
	EXPECT_EQ(world.Pawn->FindAnchor(vec3(0, 0, 40)), open);
	open->BoolValue(PropOffsets_NavigationPoint.bPlayerOnly) = true;
	EXPECT_EQ(world.Pawn->FindAnchor(vec3(0, 0, 40)), nullptr) << "a player-only node anchors players only";
	world.Pawn->bIsPlayer() = true;
	EXPECT_EQ(world.Pawn->FindAnchor(vec3(0, 0, 40)), open);
	open->Location() = vec3(-501, 0, 40);
	EXPECT_EQ(world.Pawn->FindAnchor(vec3(0, 0, 40)), nullptr) << "beyond 500 units";
}

TEST(PawnRoutes, DeusExTakesItsOwnArgumentForms)
{
	RunningGameScope game("DeusEx", 500);
	PawnWorld world;
	world.Node("Ahead", vec3(300, 0, 40));
	vec3 destination(1, 2, 3);
	BoolSlot result;
	NPawn::AIPickRandomDestination(world.Pawn, 0, 1000, 0, 180, 0, 180, 0, 1, destination, result.Ref);
	EXPECT_FALSE(result.Check());
	EXPECT_EQ(destination, vec3(1, 2, 3)) << "Deus Ex's form does not pick";

	// The second argument of LineOfSightTo lifts the sight radius.
	UActor* other = Marker(world, "Other", vec3(300, 0, 40));
	world.Pawn->SightRadius() = 100;
	NPawn::LineOfSightTo(world.Pawn, other, std::nullopt, result.Ref);
	EXPECT_FALSE(result.Check());
	NPawn::LineOfSightTo(world.Pawn, other, true, result.Ref);
	EXPECT_TRUE(result.Check());
}
