/*
 * Runs the script actor iterators over a small collision world and checks what they yield, what
 * they leave in their out variables and how they react to changes during a loop. IteratorWorld
 * supplies the level, its wall and its actor list, and Drain runs an iterator to its end and
 * collects the objects seen through the out pointer. The first test puts twelve kinds through the
 * same conditions by way of a table of factories. The others look at single kinds, where the state
 * after the last step or between two steps matters.
 */
#include "Support/CollisionWorld.h"
#include "Support/WorldEvents.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Resources/UTexture.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "UObject/PropertyOffsets.h"
#include "VM/IteratorSupport.h"
#include "VM/Iterators.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
	// A level with its LevelInfo listed first and a wall whose face looking at the origin is at x = 50.
	struct IteratorWorld : CollisionWorld
	{
		// LevelInfo gets its level and a reference to itself before it is listed, so it takes
		// index 0 and actors from Add follow from 1.
		IteratorWorld()
		{
			BspBuilder builder;
			builder.Box(vec3(50, -1000, -1000), vec3(150, 1000, 1000));
			Build(builder);
			LevelInfo->XLevel() = Level;
			LevelInfo->Level() = LevelInfo;
			List(LevelInfo);
		}

		UActor* Add(const std::string& className, const std::string& name, const vec3& at, float size = 5)
		{
			UActor* actor = Spawn(className, name, at, size, size);
			List(actor);
			return actor;
		}

		void List(UActor* actor)
		{
			// The index is read before the push, so that it equals the actor's position in the
			// list.
			actor->ActorIndex = int32_t(Level->Actors.size());
			Level->Actors.push_back(actor);
		}
	};

	UClass* Class(const std::string& name)
	{
		return WorldEventRecorder::EngineClass(name);
	}

	std::vector<std::string> Names(const std::vector<UObject*>& objects)
	{
		std::vector<std::string> names;
		// A null entry becomes "None", so a wrong yield shows up in the comparison instead of
		// crashing.
		for (UObject* object : objects)
			names.push_back(object ? object->Name.ToString() : "None");
		return names;
	}

	using Strings = std::vector<std::string>;

	UTexture* MakeTexture(const std::string& name)
	{
		return UObject::Cast<UTexture>(
			CollisionWorld::Packages().GetPackage(NameString("Transient"))->NewObject(NameString(name), Class("Texture"), ObjectFlags::NoFlags, true));
	}
}

TEST(ActorIteratorTest, EveryKindYieldsNothingForANoneClassAnUnboundLevelOrACallerWithoutALevel)
{
	IteratorWorld world;
	UActor* caller = world.Add("Actor", "Caller", vec3(0, 0, 0));
	UActor* other = world.Add("Pawn", "Other", vec3(8, 0, 0));
	// Other is set up to qualify for every kind: it is owned by and based on Caller, lies in the
	// same zone and has a skin. At a distance of 8 with size 5 each, it also overlaps Caller.
	other->SetOwner(caller);
	other->SetBase(caller, false);
	struct Kind
	{
		const char* Name;
		// What the kind needs of the level: nothing (the caller's own lists), its actor list, or its hash.
		enum { Caller, List, Query } Uses;
		// The arguments are the level, the class to match and the out pointer. The factories
		// capture the locals by reference, so those must outlive the table.
		std::function<std::unique_ptr<Iterator>(ULevel*, UObject*, UObject**)> Make;
	};
	// LevelInfo stands in as the zone; ZoneActors finds Other through the Region value written
	// next.
	UObject* zone = world.LevelInfo;
	other->Value<UObject*>(PropOffsets_Actor.Region) = zone;
	// The line runs from Caller through Other at 8 and on past the wall at 50.
	const vec3 end(100, 0, 0), start(0, 0, 0), extent(0, 0, 0);
	vec3 location, normal;
	NameString texture, group;
	int32_t flags = 0, index = 0;
	const std::vector<Kind> kinds = {
		{ "AllActors", Kind::List, [&](ULevel* l, UObject* c, UObject** o) { return std::make_unique<AllActorsIterator>(l, c, o); } },
		{ "CycleActors", Kind::List, [&](ULevel* l, UObject* c, UObject** o) { return std::make_unique<CycleActorsIterator>(l, c, o, &index); } },
		{ "ChildActors", Kind::Caller, [&](ULevel*, UObject* c, UObject** o) { return std::make_unique<ChildActorsIterator>(caller, c, o); } },
		{ "BasedActors", Kind::Caller, [&](ULevel*, UObject* c, UObject** o) { return std::make_unique<BasedActorsIterator>(caller, c, o); } },
		{ "TouchingActors", Kind::Query, [&](ULevel* l, UObject* c, UObject** o) { return std::make_unique<TouchingActorsIterator>(l, caller, c, o); } },
		{ "ZoneActors", Kind::List, [&](ULevel* l, UObject* c, UObject** o) { return std::make_unique<ZoneActorsIterator>(l, zone, c, o); } },
		{ "RadiusActors", Kind::List, [&](ULevel* l, UObject* c, UObject** o) { return std::make_unique<RadiusActorsIterator>(l, c, o, 50, start); } },
		{ "VisibleActors", Kind::List, [&](ULevel* l, UObject* c, UObject** o) { return std::make_unique<VisibleActorsIterator>(l, caller, c, o, 0, start); } },
		{ "VisibleCollidingActors", Kind::Query,
			[&](ULevel* l, UObject* c, UObject** o) { return std::make_unique<VisibleCollidingActorsIterator>(l, c, o, 50, start, false); } },
		{ "TraceActors", Kind::Query,
			[&](ULevel* l, UObject* c, UObject** o) {
				return std::make_unique<TraceActorsIterator>(l, caller, c, o, &location, &normal, end, start, extent);
			} },
		{ "TraceTexture", Kind::Query,
			[&](ULevel* l, UObject* c, UObject** o) {
				return std::make_unique<TraceTextureIterator>(l, c, o, &texture, &group, &flags, &location, &normal, end, start, extent);
			} },
		{ "TraceVisibleActors", Kind::Query,
			[&](ULevel* l, UObject* c, UObject** o) {
				return std::make_unique<TraceVisibleActorsIterator>(l, c, o, &location, &normal, end, start, extent);
			} },
	};
	// Set before any factory runs, since TraceTexture needs a texture on the actor to yield it.
	other->Skin() = MakeTexture("OtherSkin");
	for (const Kind& kind : kinds)
	{
		SCOPED_TRACE(kind.Name);
		UObject* out = nullptr;
		// Caller is a plain Actor and LevelInfo is no Pawn, so the class filter leaves Other
		// alone.
		EXPECT_EQ(Names(Drain(*kind.Make(world.Level, Class("Pawn"), &out), out)), Strings { "Other" });
		// The out variable starts with an object, so that clearing it can be seen.
		out = world.LevelInfo;
		std::unique_ptr<Iterator> none = kind.Make(world.Level, nullptr, &out);
		EXPECT_FALSE(none->Next());
		// An iterator that has ended must stay ended when asked again.
		EXPECT_FALSE(none->Next());
		// CycleActors keeps its out variable at the end, so it is exempt from this check.
		if (std::string(kind.Name) != "CycleActors")
		{
			EXPECT_EQ(out, nullptr);
		}
		// Without a level, only the kinds that walk Caller's own lists still yield Other; their
		// factories ignore the level argument.
		EXPECT_EQ(Drain(*kind.Make(nullptr, Class("Pawn"), &out), out).empty(), kind.Uses != Kind::Caller);
	}

	// A hash that has no LevelInfo yet cannot name world hits: the queries that need one yield nothing.
	world.Level->Hash.Init(nullptr, world.Level);
	for (const Kind& kind : kinds)
	{
		SCOPED_TRACE(std::string(kind.Name) + " unbound");
		UObject* out = nullptr;
		// The level's actor list is still intact, so the other kinds go on yielding.
		EXPECT_EQ(Drain(*kind.Make(world.Level, Class("Pawn"), &out), out).empty(), kind.Uses == Kind::Query);
	}
	// Only VisibleActors runs a query in the caller's level.
	world.Level->Hash.Init(world.LevelInfo, world.Level);
	caller->XLevel() = nullptr;
	UObject* out = nullptr;
	VisibleActorsIterator visible(world.Level, caller, Class("Pawn"), &out, 0, start);
	EXPECT_TRUE(Drain(visible, out).empty());
}

TEST(ActorIteratorTest, EndValuesOfTheKindsThatKeepTheirOutVariables)
{
	IteratorWorld world;
	UActor* caller = world.Add("Pawn", "Caller", vec3(0, 0, 0));
	UActor* near = world.Add("Pawn", "Near", vec3(20, 0, 0));
	near->Skin() = MakeTexture("NearSkin");

	// CycleActors leaves the last actor and index, with or without an index variable.
	UObject* out = nullptr;
	int32_t index = -1;
	CycleActorsIterator cycle(world.Level, Class("Pawn"), &out, &index);
	EXPECT_EQ(Names(Drain(cycle, out)), (Strings { "Caller", "Near" }));
	EXPECT_EQ(out, near);
	// The index numbers the matching pawns, not the level's entries: Near is entry 2 in the list,
	// after LevelInfo and Caller, but the second pawn, so the value is 1.
	EXPECT_EQ(index, 1);
	CycleActorsIterator noIndex(world.Level, Class("Pawn"), &out, nullptr);
	EXPECT_EQ(Drain(noIndex, out).size(), 2u);

	// TraceActors ends with zero vectors; TraceTexture leaves the texture outputs and the hit of its last yield.
	vec3 location(7, 7, 7), normal(7, 7, 7);
	TraceActorsIterator trace(world.Level, caller, Class("Actor"), &out, &location, &normal, vec3(100, 0, 0), vec3(0, 0, 0), vec3());
	// Near stands at 20 with size 5, so its side towards the start is at 15, and the reported
	// location is one unit short of that. Caller, who stands at the start, is not yielded, and
	// neither is the wall at 50.
	ASSERT_TRUE(trace.Next());
	EXPECT_EQ(out, near);
	EXPECT_NEAR(location.x, 14, 1e-4);
	EXPECT_EQ(normal.x, -1);
	EXPECT_FALSE(trace.Next());
	EXPECT_EQ(out, nullptr);
	EXPECT_EQ(location, vec3());
	EXPECT_EQ(normal, vec3());

	NameString texture, group;
	int32_t flags = 0;
	// The trace before left location and normal at zero, so the 14 checked at the end can only
	// come from this iterator.
	TraceTextureIterator textures(world.Level, Class("Actor"), &out, &texture, &group, &flags, &location, &normal, vec3(100, 0, 0), vec3(0, 0, 0), vec3());
	ASSERT_TRUE(textures.Next());
	EXPECT_EQ(texture, NameString("NearSkin"));
	EXPECT_FALSE(textures.Next());
	EXPECT_EQ(out, nullptr);
	EXPECT_EQ(texture, NameString("NearSkin"));
	EXPECT_NEAR(location.x, 14, 1e-4);
}

TEST(ActorIteratorTest, SnapshotsKeepTheirListAndVisibleCollidingActorsFiltersAsItGoes)
{
	IteratorWorld world;
	UActor* caller = world.Add("Pawn", "Caller", vec3(0, 0, 0));
	UActor* a = world.Add("Pawn", "A", vec3(10, 0, 0));
	UActor* b = world.Add("Pawn", "B", vec3(20, 0, 0));
	a->SetOwner(caller);

	// An actor the loop body gives to the caller joins its list, not the loop's.
	UObject* out = nullptr;
	ChildActorsIterator children(caller, Class("Actor"), &out);
	// The list is fixed by the first step at the latest: B gets its owner after it and is not
	// visited, although Caller then has two children.
	ASSERT_TRUE(children.Next());
	b->SetOwner(caller);
	EXPECT_FALSE(children.Next());
	EXPECT_EQ(caller->ChildActors.size(), 2u);

	// Hiding an actor during the loop passes it over; hidden actors stay when asked for.
	VisibleCollidingActorsIterator colliding(world.Level, Class("Pawn"), &out, 100, vec3(0, 0, 0), false);
	// The first step yields one of the three pawns. Hiding all of them afterwards makes the result
	// independent of the order in which they would come.
	ASSERT_TRUE(colliding.Next());
	for (UActor* actor : { caller, a, b })
		actor->bHidden() = true;
	EXPECT_TRUE(Drain(colliding, out).empty());
	// The pawns are still hidden and the radius is the same, so getting all three here shows that
	// the loop before was empty because of hiding and not distance.
	VisibleCollidingActorsIterator withHidden(world.Level, Class("Pawn"), &out, 100, vec3(0, 0, 0), true);
	EXPECT_EQ(Drain(withHidden, out).size(), 3u);
}
