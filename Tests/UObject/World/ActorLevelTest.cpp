/*
 * Drives actors, pawns and a mover in a small built world and checks what spawning, basing,
 * owning, destroying and zone updates leave behind. Event checks rely on a shared recorder: taking
 * its lines also empties it, so tests take them just before the call they examine and then compare
 * what that call added. Zone tests build the geometry first, then attach zone infos to the model's
 * zone numbers, and only then ask an actor or the level for a zone. Several tests set the game
 * name and version themselves, because the behaviour they check depends on them.
 */
#include "Utils/GameLaunchInfo.h"
#include "Package/PackageManager.h"
#include "Support/CollisionWorld.h"
#include "Support/WorldEvents.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/World/UInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UZoneInfo.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/ObjectTestSupport.h"
#include "Utils/Logger.h"
#include "UObject/World/WorldFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
	class ActorLevelTest : public BegunPlayWorld
	{
	protected:
		// A ZoneInfo of that name for the zone number, kept out of the collision hash.
		UZoneInfo* Zone(const std::string& name, size_t number)
		{
			UZoneInfo* info = UObject::Cast<UZoneInfo>(World.Spawn("ZoneInfo", name, vec3(), 0, 0));
			World.Level->Hash.RemoveActor(info);
			Array<ModelZone>& zones = World.Level->Model->Zones;
			// The list grows on demand, so zones can be attached in any order: number 2 on an
			// empty list makes three entries.
			if (zones.size() <= number)
				zones.resize(number + 1);
			zones[number].ZoneActor = info;
			return info;
		}

		// A room whose open space is zone 1, with its ZoneInfo.
		UZoneInfo* RoomOfZone(const std::string& name)
		{
			BspBuilder builder;
			builder.Room(vec3(-1000, -1000, -1000), vec3(1000, 1000, 1000));
			World.Build(builder);
			return Zone(name, 1);
		}

		// Takes the recorded events and so empties the recorder; a caller that wants other events
		// of the same call has to take them first.
		void ExpectNoZoneEvents()
		{
			for (const std::string& line : Events.Take())
				EXPECT_EQ(line.find("Zone"), std::string::npos) << line;
		}

	};

	// Counts exact matches in the log, which is shared by the whole process and may hold lines
	// from before the test.
	size_t LinesWith(const std::string& text)
	{
		size_t count = 0;
		for (const LogMessageLine& line : Logger::Get().Lines)
			count += line.Text == text;
		return count;
	}
}

TEST_F(ActorLevelTest, AMoverCarriesThreeHundredRidersAndCountsTwoHundredFiftyFive)
{
	UActor* mover = Spawn("Actor");
	for (int i = 0; i < 300; i++)
		Spawn("Actor")->SetBase(mover, false);
	EXPECT_EQ(mover->BasedActors.size(), 300u);
	EXPECT_EQ(mover->StandingCount(), 255);
	// 299 riders are left, still above the limit, so the count stays at 255. A stored count that
	// was merely lowered by one would read 254 here.
	mover->BasedActors.back()->SetBase(nullptr, false);
	EXPECT_EQ(mover->StandingCount(), 255);
	EXPECT_TRUE(mover->Destroy());
	EXPECT_TRUE(mover->BasedActors.empty());
}

TEST_F(ActorLevelTest, StaticAndNoDeleteActorsStayAndAnUnlistedActorRaisesAfterLettingGo)
{
	UActor* fixed = Spawn("Actor");
	fixed->bStatic() = true;
	EXPECT_FALSE(fixed->Destroy());
	// Cleared so that the second refusal can come from bNoDelete alone.
	fixed->bStatic() = false;
	fixed->bNoDelete() = true;
	EXPECT_FALSE(fixed->Destroy());
	EXPECT_FALSE(fixed->bDeleteMe());
	EXPECT_EQ(World.Level->Actors[uint64_t(fixed->ActorIndex)], fixed);

	// An actor that was never listed is detached first; the error is a plain one, without call stacks.
	UActor* loose = World.Spawn("Actor", "Loose", vec3(), 10, 10);
	UActor* owner = Spawn("Actor");
	loose->SetOwner(owner);
	try
	{
		loose->Destroy();
		FAIL() << "no error";
	}
	catch (const std::runtime_error& e)
	{
		EXPECT_STREQ(e.what(), "Actor index was never set!");
	}
	// The error comes after the clean-up, so the owner link, the owner's child list and the
	// collision hash must already have let go of the actor.
	EXPECT_EQ(loose->Owner(), nullptr);
	EXPECT_TRUE(owner->ChildActors.empty());
	EXPECT_FALSE(loose->InCollisionHash);
}

TEST_F(ActorLevelTest, DestroyEndsWithListsThatNameActorsWhoseLinksMovedOn)
{
	// Lists as a map file may leave them: entries whose Owner or Base names another actor.
	UActor* a = Spawn("Actor");
	UActor* other = Spawn("Actor");
	UActor* child = Spawn("Actor");
	child->Owner() = other;
	child->Base() = other;
	// Written straight into the lists, past SetOwner and SetBase, so the lists of a name a child
	// whose own links name other. A loop in Destroy that waited for the child's unlinking to
	// shrink the list would not end.
	a->ChildActors.push_back(child);
	a->BasedActors.push_back(child);
	EXPECT_TRUE(a->Destroy());
	EXPECT_TRUE(a->ChildActors.empty());
	EXPECT_TRUE(a->BasedActors.empty());
	// The child's links belong to another actor, so destroying a must leave them as they are.
	EXPECT_EQ(child->Owner(), other);
	EXPECT_EQ(child->Base(), other);
	// The slot is set to null rather than removed, and ActorIndex still leads to it.
	EXPECT_EQ(World.Level->Actors[uint64_t(a->ActorIndex)], nullptr);
}

TEST_F(ActorLevelTest, ChainsStoredAsLoopsEndAndNewLoopsAreRefused)
{
	UActor* a = Spawn("Actor");
	UActor* b = Spawn("Actor");
	UActor* c = Spawn("Actor");
	// A loop b -> c -> b that does not hold a, as a map file can store it.
	b->Base() = c;
	c->Base() = b;
	b->Owner() = c;
	c->Owner() = b;
	// The loop neither reaches null nor meets a, so a walk that stopped just on those two would
	// hang here.
	EXPECT_FALSE(UActor::IsBasedOn(a, b));
	EXPECT_TRUE(UActor::IsBasedOn(c, b));
	EXPECT_FALSE(UActor::IsOwnedBy(b, a));
	EXPECT_FALSE(UActor::IsBasedOn(nullptr, a));
	// An actor counts as based on itself and owned by itself, while a null actor is based on
	// nothing.
	EXPECT_TRUE(UActor::IsBasedOn(a, a));
	EXPECT_TRUE(UActor::IsOwnedBy(a, a));

	// Allowed although b sits in a loop, because a is not part of it and closes no new one.
	a->SetOwner(b);
	EXPECT_EQ(a->Owner(), b);
	Events.Take();
	// The owner of a is already b, so this would make the loop a -> b -> a. It is refused without
	// a trace: b keeps c and no event is raised.
	b->SetOwner(a);
	EXPECT_EQ(b->Owner(), c);
	EXPECT_TRUE(Events.Take().empty());
}

TEST_F(ActorLevelTest, PlacementMovesUpOnlyWhenTheWholeMiddleLayerIsBlocked)
{
	// A slab 300 wide and 40 high around the spot: every point of the middle layer (steps of 50) is inside it.
	BspBuilder builder;
	builder.Box(vec3(-300, -300, -20), vec3(300, 300, 20));
	World.Build(builder);
	UClass* cls = WorldEventRecorder::EngineClass("Pawn");
	vec3 spot;
	// At z = 50 a height of 25 to either side reaches down to 25, just clear of the slab's top at
	// 20.
	EXPECT_TRUE(World.LevelInfo->FindPlacementSpot(true, vec3(), 50, 25, spot));
	EXPECT_EQ(spot, vec3(0, 0, 50));
	// With size 1 no spot that is tried gets clear of the slab. The variable still held (0, 0, 50)
	// from the call before, so this also shows that a failed search resets it.
	EXPECT_FALSE(World.LevelInfo->FindPlacementSpot(true, vec3(), 1, 1, spot));
	EXPECT_EQ(spot, vec3());

	// A class that neither collides with the world nor asks for placing lands inside the slab.
	UActor* inside = World.LevelInfo->Spawn(cls, nullptr, {}, vec3(5, 5, 5));
	ASSERT_NE(inside, nullptr);
	EXPECT_EQ(inside->Location(), vec3(5, 5, 5));
	// One that collides with the world and fits nowhere is not spawned.
	cls->BoolValue(PropOffsets_Actor.bCollideWorld) = true;
	cls->Value<float>(PropOffsets_Actor.CollisionRadius) = 1;
	cls->Value<float>(PropOffsets_Actor.CollisionHeight) = 1;
	EXPECT_EQ(World.LevelInfo->Spawn(cls, nullptr, {}, vec3(5, 5, 5)), nullptr);
	// The changes were made on the class itself, where a later spawn of it would pick them up, so
	// they are undone here.
	cls->BoolValue(PropOffsets_Actor.bCollideWorld) = false;
	cls->Value<float>(PropOffsets_Actor.CollisionRadius) = 0;
	cls->Value<float>(PropOffsets_Actor.CollisionHeight) = 0;
}

TEST_F(ActorLevelTest, TheFloorSearchFindsTheActorBelowNotItself)
{
	UActor* floor = World.Spawn("Actor", "Floor", vec3(0, 0, -50), 100, 10);
	UActor* crate = Spawn("Decoration", vec3(0, 0, -35));
	crate->CollisionRadius() = 10;
	crate->CollisionHeight() = 10;
	crate->bCollideActors() = true;
	// The crate is listed in the hash too, so a search downwards from its place can meet the crate
	// itself. Heights count from the centre: the crate spans -45 to -25 and the floor's top is at
	// -40, so the two overlap by 5.
	World.Level->Hash.AddActor(crate);
	crate->bCollideWorld() = true;
	crate->InitBase();
	EXPECT_EQ(crate->Base(), floor);
}

TEST_F(ActorLevelTest, PendingTouchTakesOneEntryPerCallFromVersionFourHundred)
{
	UActor* a = Spawn("Actor");
	UActor* p1 = Spawn("Actor");
	UActor* p2 = Spawn("Actor");
	// The waiting actors form a chain through the same field: a -> p1 -> p2.
	a->PendingTouch() = p1;
	p1->PendingTouch() = p2;
	SetGame("UnrealTournament", 399);
	Events.Take();
	// Below version 400 the call raises nothing and leaves the chain alone, which is why the first
	// call at 400 still starts with p1.
	a->ProcessPendingTouch();
	EXPECT_TRUE(Events.Take().empty());
	SetGame("UnrealTournament", 400);
	a->ProcessPendingTouch();
	// One call handles p1, moves a on to p2 and clears p1's own link, so p1 does not keep a stale
	// entry.
	EXPECT_EQ(a->PendingTouch(), p2);
	EXPECT_EQ(p1->PendingTouch(), nullptr);
	a->ProcessPendingTouch();
	EXPECT_EQ(a->PendingTouch(), nullptr);
	std::vector<std::string> expected = { "event PostTouch " + p1->Name.ToString() + " " + a->Name.ToString(),
		"event PostTouch " + p2->Name.ToString() + " " + a->Name.ToString() };
	EXPECT_EQ(Events.Take(), expected);
}

TEST_F(ActorLevelTest, PostPostBeginPlayIsRaisedForDeusExOnly)
{
	for (const char* game : { "DeusEx", "Unreal" })
	{
		// Both games run with the same version, so a difference can come only from the name.
		SetGame(game, 500);
		Events.Take();
		UActor* actor = Spawn("Actor");
		std::vector<std::string> lines = Events.Take();
		bool raised = std::find(lines.begin(), lines.end(), "event PostPostBeginPlay " + actor->Name.ToString()) != lines.end();
		EXPECT_EQ(raised, std::string(game) == "DeusEx") << game;
	}
}

TEST_F(ActorLevelTest, APawnsFeetAndHeadEnterPainAndWaterZones)
{
	// Zone 2 below z = 0 is a pain zone, zone 3 above z = 100 is water.
	BspBuilder builder;
	builder.Room(vec3(-1000, -1000, -1000), vec3(1000, 1000, 1000));
	// The boxes carry their own zone numbers; what they leave of the room stays zone 1, between z
	// = 0 and z = 100.
	builder.Box(vec3(-1000, -1000, -1000), vec3(1000, 1000, 0), 2);
	builder.Box(vec3(-1000, -1000, 100), vec3(1000, 1000, 1000), 3);
	World.Build(builder);
	Zone("Open", 1);
	Zone("Pain", 2)->bPainZone() = true;
	Zone("Water", 3)->bWaterZone() = true;

	UPawn* pawn = UObject::Cast<UPawn>(Spawn("Pawn", vec3(0, 0, 50)));
	// Set before InitZone, because the foot and head positions follow from them: at z = 50 the
	// feet are at 50 - 40 = 10, still in the open zone.
	pawn->CollisionHeight() = 40;
	pawn->EyeHeight() = 30;
	pawn->UnderWaterTime() = 20;
	pawn->InitZone();
	EXPECT_EQ(pawn->GetRegionValue(PropOffsets_Pawn.FootRegion).Zone->Name.ToString(), "Open");

	// The feet are now at 30 - 40 = -10, inside the pain zone, and the pain timer starts at 0.1.
	pawn->Location() = vec3(0, 0, 30);
	pawn->UpdateZone();
	EXPECT_EQ(pawn->GetRegionValue(PropOffsets_Pawn.FootRegion).Zone->Name.ToString(), "Pain");
	EXPECT_FLOAT_EQ(pawn->Value<float>(PropOffsets_Pawn.PainTime), 0.1f);

	// The eyes are now at 80 + 30 = 110, above the water's lower edge at 100, and the timer takes
	// the pawn's UnderWaterTime of 20.
	pawn->Location() = vec3(0, 0, 80);
	pawn->UpdateZone();
	EXPECT_EQ(pawn->GetRegionValue(PropOffsets_Pawn.HeadRegion).Zone->Name.ToString(), "Water");
	EXPECT_FLOAT_EQ(pawn->Value<float>(PropOffsets_Pawn.PainTime), 20.0f);
}

TEST_F(ActorLevelTest, ANewActorInWaterSwimsAndLetsGoOfItsBaseUnlessItIsAProjectile)
{
	RoomOfZone("Water")->bWaterZone() = true;
	UActor* floor = Spawn("Actor");
	struct Case
	{
		const char* Class;
		uint8_t Physics;
		bool KeepsBase;
	};
	for (const Case& c : { Case{ "Actor", 3, false }, Case{ "Pawn", 3, false }, Case{ "Projectile", 2, true } })
	{
		SCOPED_TRACE(c.Class);
		UActor* actor = Spawn(c.Class);
		// Physics and base are given first so that InitZone has something to change: 2 becomes 3
		// and the base is dropped, except for the projectile, which keeps both.
		actor->Physics() = 2;
		actor->SetBase(floor, false);
		Events.Take();
		actor->InitZone();
		EXPECT_EQ(actor->Region().Zone->Name.ToString(), "Water");
		EXPECT_EQ(actor->Physics(), c.Physics);
		EXPECT_EQ(actor->Base(), c.KeepsBase ? floor : nullptr);
		// Letting go notifies the actor, but nothing is said about the zone it starts in.
		ExpectNoZoneEvents();
	}
}

TEST_F(ActorLevelTest, ZonesDestroyCarcassesAndUnownedItemsOnEveryUpdate)
{
	// Zone 1 destroys what falls in and allows no inventory; the actor's region already names it, so
	// no update below changes the zone.
	UZoneInfo* zone = RoomOfZone("Pit");
	zone->bDestructive() = true;
	zone->bNoInventory() = true;
	UActor* owner = Spawn("Actor");
	struct Case
	{
		const char* Class;
		int32_t Version;
		bool Owned;
		bool Destroyed;
	};
	// A carcass goes whether owned or not, at both versions. Inventory goes only when it has no
	// owner and the version is at least 220, so 219 and 220 mark the two sides of that limit.
	const Case cases[] = {
		{ "Carcass", 436, false, true },
		{ "Carcass", 200, true, true },
		{ "Decoration", 436, false, false },
		{ "Inventory", 220, false, true },
		{ "Inventory", 219, false, false },
		{ "Inventory", 436, true, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Class) + " " + std::to_string(c.Version) + (c.Owned ? " owned" : ""));
		SetGame("UnrealTournament", c.Version);
		UActor* actor = Spawn(c.Class);
		actor->SetOwner(c.Owned ? owner : nullptr);
		// Written directly into the region, so UpdateZone finds the actor already in this zone and
		// any destruction comes from the update itself, not from entering.
		actor->ObjectValue<UZoneInfo>(PropOffsets_Actor.Region) = zone;
		Events.Take();
		actor->UpdateZone();
		EXPECT_EQ(actor->bDeleteMe(), c.Destroyed);
		ExpectNoZoneEvents();
	}
}

TEST_F(ActorLevelTest, APawnsPlayerZoneIsKeptFromVersionTwoHundredTwenty)
{
	UZoneInfo* open = RoomOfZone("Open");
	for (int32_t version : { 219, 220 })
	{
		SCOPED_TRACE(version);
		SetGame("UnrealTournament", version);
		UPawn* pawn = UObject::Cast<UPawn>(Spawn("Pawn"));
		auto* info = UObject::Cast<UPlayerReplicationInfo>(Spawn("PlayerReplicationInfo"));
		pawn->PlayerReplicationInfo() = info;
		// A reference to the property, not a copy: the checks below see what the zone calls write,
		// and assigning null clears the property itself.
		ObjectPropertyRef<UZoneInfo> playerZone = info->ObjectValue<UZoneInfo>(PropOffsets_PlayerReplicationInfo.PlayerZone);
		pawn->InitZone();
		EXPECT_EQ(playerZone, version >= 220 ? open : nullptr);
		// The pawn has not moved, so finding the zone again afterwards shows that UpdateZone
		// writes it even without a change of zone.
		playerZone = nullptr;
		pawn->UpdateZone();
		EXPECT_EQ(playerZone, version >= 220 ? open : nullptr);
	}
}

TEST_F(ActorLevelTest, GetLocZoneFindsTheZoneWithOrWithoutAnActorAndLogsTheActorOnce)
{
	BspBuilder builder;
	builder.Room(vec3(-1000, -1000, -1000), vec3(1000, 1000, 1000));
	// The box takes the half of the room with x above 0, so the point at x = 500 lies in zone 2.
	builder.Box(vec3(0, -1000, -1000), vec3(1000, 1000, 1000), 2);
	World.Build(builder);
	Zone("West", 1);
	UZoneInfo* east = Zone("East", 2);
	const std::string line = "Unimplemented: ULevelInfo.GetLocZone() - U227k optional parameter InActor";
	// The call without an actor must not add a line, so the count before it is kept for
	// comparison.
	size_t before = LinesWith(line);
	PointRegion plain = World.LevelInfo->GetLocZone(vec3(500, 0, 0), nullptr, false);
	EXPECT_EQ(plain.Zone, east);
	EXPECT_EQ(plain.ZoneNumber, 2);
	EXPECT_EQ(LinesWith(line), before);
	UActor* by = Spawn("Actor");
	for (int i = 0; i < 3; i++)
	{
		PointRegion withActor = World.LevelInfo->GetLocZone(vec3(500, 0, 0), by, true);
		EXPECT_EQ(withActor.Zone, plain.Zone);
		EXPECT_EQ(withActor.BspLeaf, plain.BspLeaf);
		EXPECT_EQ(withActor.ZoneNumber, plain.ZoneNumber);
	}
	EXPECT_EQ(LinesWith(line), 1u);
	// Outside every zone the level's own info stands for the zone.
	EXPECT_EQ(World.LevelInfo->GetLocZone(vec3(5000, 0, 0), nullptr, false).Zone, World.LevelInfo);
}

TEST_F(ActorLevelTest, AMeshBoxFollowsThePlacementAndAMoverDrawsInsideItsCollisionBox)
{
	// A mesh 2 x 4 x 6 about (0, 0, 1) in mesh space, which the mesh scales by 2 about that point: an actor
	// at (100, 0, 0) lifted 10 by its pivot, drawn at half size and turned a quarter (+X toward +Y).
	UMesh* mesh = GC::New<UMesh>(NameString("BoxMesh"), nullptr, ObjectFlags::NoFlags);
	mesh->Bounds = BoundingBox(vec3(-1, -2, -2), vec3(1, 2, 4));
	mesh->Scale = vec3(2, 2, 2);
	mesh->Origin = vec3(0, 0, 1);
	// Run after Scale and Origin are set, since the transform is worked out from them.
	mesh->ComputeMeshTransform();
	UActor* actor = Spawn("Actor", vec3(100, 0, 0));
	actor->DrawType() = 2;
	actor->Mesh() = mesh;
	actor->PrePivot() = vec3(0, 0, 10);
	actor->DrawScale() = 0.5f;
	actor->Rotation() = Rotator(0, 16384, 0);
	actor->GetBoundingBox();
	const BoundingBox& box = actor->RenderBounds;
	// In z, -2 to 4 less the origin 1 is -3 to 3, doubled and halved again it stays so, and the
	// lift of 10 gives 7 to 13. The quarter turn swaps the other two half sizes: 2 along x gives
	// 98 to 102, and 1 along y gives -1 to 1.
	const vec3 min(98, -1, 7), max(102, 1, 13);
	for (int i = 0; i < 3; i++)
	{
		EXPECT_NEAR(box.Min[i], min[i], 1e-4f) << i;
		EXPECT_NEAR(box.Max[i], max[i], 1e-4f) << i;
	}
	// Without a mesh the box shrinks to a point at the world's origin, not at the actor's place.
	actor->Mesh() = nullptr;
	actor->GetBoundingBox();
	EXPECT_EQ(actor->RenderBounds, BoundingBox(vec3(), vec3()));

	// The collision hash lists a mover 0.1 larger on every side than it is drawn.
	UActor* mover = World.SpawnMover("Door", vec3(10, 20, 30), vec3(-50, -10, 0), vec3(50, 10, 100), Rotator(0, 8192, 0), vec3(2, 1, 1),
		vec3(5, 0, 0));
	mover->DrawType() = 3;
	mover->GetBoundingBox();
	const BoundingBox& drawn = mover->RenderBounds;
	for (int i = 0; i < 3; i++)
	{
		// The hash stores a centre and half sizes, so the drawn corners are turned into the same
		// form: half their sum, and half their difference plus the margin of 0.1.
		EXPECT_NEAR((drawn.Min[i] + drawn.Max[i]) * 0.5f, mover->CollisionHashCenter[i], 1e-3f) << i;
		EXPECT_NEAR((drawn.Max[i] - drawn.Min[i]) * 0.5f + 0.1f, mover->CollisionHashExtent[i], 1e-3f) << i;
	}
}

TEST_F(ActorLevelTest, AClassWhoseNameDiffersOnlyInCaseContinuesTheCount)
{
	UClass* decoration = WorldEventRecorder::EngineClass("Decoration");
	UClass* shouting = MakeClass("DECORATION", decoration, {});
	std::string first = Spawn("Decoration")->Name.ToString();
	std::string second = World.LevelInfo->Spawn(shouting)->Name.ToString();
	// Both class names are ten letters long, so substr(10) is the number alone. The prefixes are
	// asserted first because stoi would throw on other text.
	ASSERT_EQ(first.rfind("Decoration", 0), 0u) << first;
	ASSERT_EQ(second.rfind("DECORATION", 0), 0u) << second;
	// Names are counted without regard to case: if the first actor ends in 5, the second must end
	// in 6.
	EXPECT_EQ(std::stoi(second.substr(10)), std::stoi(first.substr(10)) + 1);
}
