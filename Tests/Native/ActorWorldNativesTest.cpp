/*
 * Runs the natives that list actors, trace lines and arcs, test sight, record noise and look up
 * zones, in a small level with one wall between the origin and whatever stands at x = 200. An
 * iterator native does not return its actors: it leaves an iterator in Frame::CreatedIterator, and
 * Loop takes that and steps it, reading the caller's out variable after each pass. The out
 * variable must therefore outlive the loop, and each iterator must be taken before the next native
 * puts its own in the same place.
 */
#include "Native/NActor.h"
#include "Native/NLevelInfo.h"
#include "Native/NZoneInfo.h"

#include "Support/CollisionWorld.h"
#include "Support/WorldEvents.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "Utils/BitfieldBool.h"
#include "VM/Frame.h"
#include "VM/Iterator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
	// A level whose wall faces the origin at x = 50, with its LevelInfo listed first.
	struct NativeWorld : CollisionWorld
	{
		NativeWorld()
		{
			BspBuilder builder;
			// The box spans x = 50 to 150 and 1000 units to each side, so a straight line from the
			// origin to x = 200 has to cross it.
			builder.Box(vec3(50, -1000, -1000), vec3(150, 1000, 1000));
			Build(builder);
			LevelInfo->XLevel() = Level;
			LevelInfo->Level() = LevelInfo;
			Listed(LevelInfo);
		}

		UActor* Add(const std::string& className, const std::string& name, const vec3& at, float size = 5)
		{
			return Listed(Spawn(className, name, at, size, size));
		}

		UActor* Listed(UActor* actor)
		{
			// The size before the push is the position the actor is about to get, so ActorIndex
			// matches its place in Actors.
			actor->ActorIndex = int32_t(Level->Actors.size());
			Level->Actors.push_back(actor);
			return actor;
		}
	};

	UObject* Class(const std::string& name)
	{
		return WorldEventRecorder::EngineClass(name);
	}

	// Runs the loop the last native handed over and names what each pass left in the out variable.
	std::vector<std::string> Loop(UObject*& out)
	{
		// The slot holds a raw pointer that this function takes over and frees. Clearing the slot
		// next keeps a later call from picking up the freed iterator.
		std::unique_ptr<Iterator> iterator(Frame::CreatedIterator);
		Frame::CreatedIterator = nullptr;
		// An ASSERT cannot be used in a function that returns a value, so the test goes on and the
		// loop checks the pointer again.
		EXPECT_TRUE(iterator) << "the native handed over no iterator";
		std::vector<std::string> names;
		while (iterator && iterator->Next())
			names.push_back(out ? out->Name.ToString() : "None");
		return names;
	}

	using Names = std::vector<std::string>;
}

TEST(ActorWorldNatives, IteratorDefaultsAreTheCallersPropertiesAtTheCall)
{
	NativeWorld world;
	// The size of 10 becomes the default radius of VisibleActors further down.
	UActor* caller = world.Add("Actor", "Caller", vec3(0, 0, 0), 10);
	world.Add("Pawn", "Near", vec3(8, 0, 0));
	world.Add("Pawn", "Far", vec3(-30, 0, 0));
	world.Add("Actor", "Behind", vec3(200, 0, 0));
	UObject* out = nullptr;

	// The caller moves before the call: the centre is where it is then.
	caller->Location() = vec3(-20, 0, 0);
	// Seen from x = -20, Far is 10 units away and Near 28, so a radius of 15 takes only Far.
	// Measured from the origin it would take only Near.
	NActor::RadiusActors(caller, Class("Pawn"), out, 15, std::nullopt);
	EXPECT_EQ(Loop(out), Names({ "Far" }));
	// Behind is listed although the wall hides it: this native looks at distance, not at sight.
	NActor::RadiusActors(caller, Class("Actor"), out, 500, vec3(0, 0, 0));
	EXPECT_EQ(Loop(out), Names({ "LevelInfo0", "Caller", "Near", "Far", "Behind" }));

	// VisibleActors without a radius looks as far as the caller's CollisionRadius, behind walls not at all.
	caller->Location() = vec3(0, 0, 0);
	// Near is 8 units away and within the default of 10; Far, at 30, is not.
	NActor::VisibleActors(caller, Class("Pawn"), out, std::nullopt, std::nullopt);
	EXPECT_EQ(Loop(out), Names({ "Near" }));
	NActor::VisibleActors(caller, Class("Actor"), out, 1000.0f, std::nullopt);
	EXPECT_EQ(Loop(out), Names({ "LevelInfo0", "Caller", "Near", "Far" }));
}

TEST(ActorWorldNatives, AllActorsFiltersByTagAndEventAndTwoLoopsInARowEachSeeEveryActor)
{
	NativeWorld world;
	UActor* caller = world.Add("Actor", "Caller", vec3(0, 0, 0));
	UActor* a = world.Add("Pawn", "A", vec3(8, 0, 0));
	UActor* b = world.Add("Pawn", "B", vec3(16, 0, 0));
	a->Tag() = NameString("Door");
	b->Tag() = NameString("Door");
	b->Event() = NameString("Open");
	UObject* out = nullptr;

	NActor::AllActors(caller, Class("Pawn"), out, std::nullopt);
	UObject* second = nullptr;
	// Taken by hand because Loop would run it to the end, and before the next call, which hands
	// its own iterator over in the same slot.
	std::unique_ptr<Iterator> first(Frame::CreatedIterator);
	Frame::CreatedIterator = nullptr;
	NActor::AllActors(caller, Class("Pawn"), second, NameString());
	ASSERT_TRUE(first->Next());
	EXPECT_EQ(out, a);
	// The second loop runs to its end between two steps of the first, which must then go on with
	// B. Each iterator has to keep its own position and out variable.
	EXPECT_EQ(Loop(second), Names({ "A", "B" }));
	ASSERT_TRUE(first->Next());
	EXPECT_EQ(out, b);
	EXPECT_FALSE(first->Next());

	// The tag "door" finds "Door", so tags match in any case. The longer overload below also
	// filters by event, which leaves only B.
	NActor::AllActors(caller, Class("Actor"), out, NameString("door"), std::nullopt);
	EXPECT_EQ(Loop(out), Names({ "A", "B" }));
	NActor::AllActors(caller, Class("Actor"), out, NameString("Door"), NameString("Open"), true);
	EXPECT_EQ(Loop(out), Names({ "B" }));
}

TEST(ActorWorldNatives, TouchingActorsOnANonActorRunsAnEmptyLoop)
{
	NativeWorld world;
	world.Add("Pawn", "A", vec3(0, 0, 0));
	// Starts as a non-null object, so the null at the end shows that the empty loop cleared it.
	UObject* out = world.Level;
	NActor::TouchingActors(world.Level, Class("Actor"), out);
	EXPECT_EQ(Loop(out), Names());
	EXPECT_EQ(out, nullptr);
}

TEST(ActorWorldNatives, TraceStartsAtTheLocationWithoutActorsUnlessAsked)
{
	NativeWorld world;
	UActor* caller = world.Add("Actor", "Caller", vec3(0, 0, 0));
	UActor* pawn = world.Add("Pawn", "InTheWay", vec3(25, 0, 0));
	pawn->bProjTarget() = true;
	vec3 hitLocation, hitNormal;
	UObject* hit = nullptr;
	NActor::Trace(caller, hitLocation, hitNormal, vec3(100, 0, 0), std::nullopt, std::nullopt, std::nullopt, hit);
	// A hit on the wall is reported as the LevelInfo. The pawn at x = 25 is nearer but is passed
	// over until the next call asks for actors.
	EXPECT_EQ(hit, world.LevelInfo);
	EXPECT_NEAR(hitLocation.x, 50, 1.5);
	EXPECT_EQ(hitNormal, vec3(-1, 0, 0));

	NActor::Trace(caller, hitLocation, hitNormal, vec3(100, 0, 0), vec3(0, 0, 0), true, std::nullopt, hit);
	EXPECT_EQ(hit, pawn);

	// The start moves with the caller.
	caller->Location() = vec3(200, 0, 0);
	// From x = 200 the way to 300 is clear, and a miss gives no actor and the end point. A start
	// still at the origin would have hit the wall.
	NActor::Trace(caller, hitLocation, hitNormal, vec3(300, 0, 0), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, hit);
	EXPECT_EQ(hit, nullptr);
	EXPECT_EQ(hitLocation, vec3(300, 0, 0));
}

TEST(ActorWorldNatives, ParabolicTraceStopsAtAWallBetweenTheStartAndALaterPoint)
{
	NativeWorld world;
	UActor* thrower = world.Add("Actor", "Thrower", vec3(0, 0, 0));
	vec3 final;
	float time = -1;
	// Steps of 40 units: 0 -> 40 is clear, the second step ends behind the wall at x = 50.
	NActor::ParabolicTrace(thrower, final, vec3(400, 0, 0), vec3(0, 0, 0), false, std::nullopt, 10.0f, std::nullopt, std::nullopt, std::nullopt,
		0.1f, time);
	EXPECT_NEAR(final.x, 50, 1.5);
	// The time is that of the whole step in which the wall was hit: two steps of 0.1, although 50
	// units at 400 per second take 0.125.
	EXPECT_NEAR(time, 0.2f, 1e-5);

	// Bodies that could never land.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case
	{
		const char* Label;
		std::optional<float> MaxTime;
		std::optional<float> Step;
	};
	for (const Case& c : { Case{ "max time 0", 0.0f, 0.1f }, Case{ "omitted step", 10.0f, std::nullopt }, Case{ "negative step", 10.0f, -1.0f },
			 Case{ "NaN step", 10.0f, nan }, Case{ "infinite time", std::numeric_limits<float>::infinity(), 0.1f } })
	{
		SCOPED_TRACE(c.Label);
		// Markers that differ from the expected result: a refused body must still get time 0 and
		// its own start position.
		final = vec3(9, 9, 9);
		time = -1;
		NActor::ParabolicTrace(thrower, final, vec3(0, 0, 0), vec3(1, 2, 3), false, std::nullopt, c.MaxTime, std::nullopt, std::nullopt, 0.0f,
			c.Step, time);
		EXPECT_EQ(time, 0.0f);
		EXPECT_EQ(final, vec3(1, 2, 3));
	}

	// A body at rest with landing speed 0 runs to the end of the time in a bounded number of steps.
	NActor::ParabolicTrace(thrower, final, vec3(0, 0, 0), vec3(1, 2, 3), false, std::nullopt, 1e9f, std::nullopt, std::nullopt, 0.0f, 1.0f, time);
	// At a step of 1 this is 100000 steps. A bound is needed because a float that grows by 1
	// stalls at 16777216 and would never reach 1e9.
	EXPECT_EQ(time, 100000.0f);
}

TEST(ActorWorldNatives, PlayerCanSeeMeWithinFiveHundredUnitsInTheViewCone)
{
	NativeWorld world;
	UActor* target = world.Add("Actor", "Target", vec3(-100, 0, 0));
	UPawn* pawn = UObject::Cast<UPawn>(world.Add("Pawn", "Watcher", vec3(-100, 0, 0)));
	world.LevelInfo->PawnList() = pawn;
	// With no eye height the line of sight runs along x, and the distances in the table are exact.
	pawn->BaseEyeHeight() = 0;
	struct Case
	{
		float Distance;
		int32_t Yaw;
		bool BehindView;
		bool Seen;
	};
	// 499 and 501 enclose the limit. A yaw of 32768 is half a turn, so the watcher looks away from
	// the target; it then sees it only with the behind view set.
	for (const Case& c : { Case{ 499, 0, false, true }, Case{ 501, 0, false, false }, Case{ 300, 32768, false, false },
			 Case{ 300, 32768, true, true } })
	{
		SCOPED_TRACE(testing::Message() << c.Distance << " units, yaw " << c.Yaw << (c.BehindView ? ", behind view" : ""));
		pawn->Location() = vec3(-100 - c.Distance, 0, 0);
		pawn->ViewRotation() = Rotator(0, c.Yaw, 0);
		pawn->bBehindView() = c.BehindView;
		uint32_t word = 0;
		// The result is written as one bit of word, under the mask 1, so a nonzero word means
		// true.
		BitfieldBool result{ &word, 1 };
		NActor::PlayerCanSeeMe(target, result);
		EXPECT_EQ(word != 0, c.Seen);
	}
	// The wall is in the way.
	pawn->Location() = vec3(200, 0, 0);
	pawn->ViewRotation() = Rotator(0, 32768, 0);
	EXPECT_FALSE(target->PlayerCanSeeMe());
	EXPECT_FALSE(pawn->PlayerCanSeeMe()) << "a pawn does not see itself";
}

TEST(ActorWorldNatives, MakeNoiseRecordsTheNoiseForTheInstigator)
{
	NativeWorld world;
	world.LevelInfo->TimeSeconds() = 5;
	UActor* maker = world.Add("Actor", "Maker", vec3(-100, 0, 0));
	UPawn* pawn = UObject::Cast<UPawn>(world.Add("Pawn", "Instigator", vec3(-300, 0, 0)));
	maker->Instigator() = pawn;
	NActor::MakeNoise(maker, 0.75f);
	EXPECT_EQ(pawn->Value<float>(PropOffsets_Pawn.noise1time), 5);
	EXPECT_EQ(pawn->Value<float>(PropOffsets_Pawn.noise1loudness), 0.75f);
	// The place is the maker's at x = -100, not the instigator's at -300, although the pawn keeps
	// the record.
	EXPECT_EQ(pawn->Value<vec3>(PropOffsets_Pawn.noise1spot), maker->Location());
}

TEST(ActorWorldNatives, ZoneActorsAndGetLocZone)
{
	NativeWorld world;
	UActor* inside = world.Add("Actor", "Inside", vec3(0, 0, 0));
	world.Add("Actor", "Elsewhere", vec3(8, 0, 0));
	// Writes only the zone pointer at the start of Region, which is enough to put the actor in
	// this zone.
	inside->Value<UObject*>(PropOffsets_Actor.Region) = world.LevelInfo;
	UObject* out = inside;
	NZoneInfo::ZoneActors(world.LevelInfo, Class("Actor"), out);
	EXPECT_EQ(Loop(out), Names({ "Inside" }));
	// A null class still hands over an iterator, one that ends at once.
	NZoneInfo::ZoneActors(world.LevelInfo, nullptr, out);
	EXPECT_EQ(Loop(out), Names());

	// The sevens are markers: a call without a level must reset both numbers as well as the zone.
	PointRegion region{ nullptr, 7, 7 };
	NLevelInfo::GetLocZone(nullptr, vec3(), region);
	EXPECT_EQ(region.Zone, nullptr);
	EXPECT_EQ(region.BspLeaf, 0);
	EXPECT_EQ(region.ZoneNumber, 0);
	NLevelInfo::GetLocZone(world.LevelInfo, vec3(), region);
	EXPECT_EQ(region.Zone, world.LevelInfo);
}
