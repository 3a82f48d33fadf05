/*
 * Checks how pawns walk, fall, fly, swim and climb by calling the physics step on one actor at a
 * time, with no state code running. A test first calls Room to build its level and set up zone 1,
 * then places pawns with Walker, which starts them walking toward +x, and overrides whatever the
 * case needs. Run or single ticks follow, and the test reads the physics mode, position and speed,
 * or the events logged on the way. The modes used are 1 for walking, 2 for falling, 3 for swimming
 * and 4 for flying.
 */
#include "UObject/World/WorldFixture.h"

#include "UObject/World/UPawn.h"
#include "UObject/Resources/UTexture.h"

#include <cmath>
#include <functional>

namespace
{
	// A room with a floor slab at z = -200 and whatever the test adds, zone 1 with gravity and friction.
	class PawnPhysicsTest : public WorldFixture
	{
	protected:
		// Must come before Walker in a test, since pawns take their gravity and friction from the
		// zone set up here, and some tests change ZoneActor afterwards.
		void Room(const std::function<void(BspBuilder&)>& extra)
		{
			BspBuilder builder;
			builder.Room(vec3(-1000, -1000, -200), vec3(1000, 1000, 400));
			extra(builder);
			Build(builder);
			ZoneActor = Zone(1);
			ZoneActor->ZoneGravity() = vec3(0, 0, -950);
			ZoneActor->ZoneGroundFriction() = 8;
			ZoneActor->ZoneTerminalVelocity() = 2500;
		}

		// A pawn standing on the floor at (x, y), walking toward +x.
		UPawn* Walker(const std::string& className, float x, float y, float floorZ = -200)
		{
			// The half height is 39, so the pawn starts one unit above the given floor. A floorZ
			// above the real floor leaves it hanging in the air, which the falling and flying
			// tests use.
			UActor* actor = Solid(className, vec3(x, y, floorZ + 40), 17, 39);
			UPawn* pawn = UObject::Cast<UPawn>(actor);
			// The pawn has to know its zone before the first physics step reads gravity and
			// friction from it.
			pawn->UpdateZone();
			pawn->MaxStepHeight() = 25;
			pawn->GroundSpeed() = 200;
			pawn->AccelRate() = 2000;
			pawn->DesiredSpeed() = 1;
			pawn->SetPhysics(1);
			pawn->Acceleration() = vec3(2000, 0, 0);
			return pawn;
		}

		void Run(UActor* actor, float seconds)
		{
			// A fraction of a tick is dropped here, not rounded.
			for (int i = 0; i < int(seconds * 60); i++)
				actor->TickPhysics(1.0f / 60.0f);
		}

		UZoneInfo* ZoneActor = nullptr;
	};
}

TEST_F(PawnPhysicsTest, AWalkingPawnClimbsStepsUpToItsMaxStepHeightAndStopsAtHigherOnes)
{
	struct Case
	{
		float Step;
		bool Climbs;
	};
	// The pawn's MaxStepHeight is 25, so the two boxes lie on either side of the limit.
	const Case cases[] = { { 20, true }, { 30, false } };
	Room([&](BspBuilder& b) {
		b.Box(vec3(-1000, -1000, -300), vec3(1000, 1000, -200));
		b.Box(vec3(100, -900, -200), vec3(900, -500, -200 + cases[0].Step));
		b.Box(vec3(100, 500, -200), vec3(900, 900, -200 + cases[1].Step));
	});
	float y[] = { -700, 700 };
	for (int i = 0; i < 2; i++)
	{
		SCOPED_TRACE(cases[i].Step);
		UPawn* pawn = Walker("Pawn", 0, y[i]);
		Run(pawn, 2);
		EXPECT_EQ(pawn->Physics(), 1);
		if (cases[i].Climbs)
		{
			// Two seconds at 200 units a second reach nearly x = 400, well past the edge of the
			// step at x = 100. The blocked pawn stops one radius before that edge, at 83.
			EXPECT_GT(pawn->Location().x, 300);
			EXPECT_NEAR(pawn->Location().z, -200 + cases[i].Step + 39, 2.5f);
		}
		else
		{
			EXPECT_NEAR(pawn->Location().x, 100 - 17, 2.5f);
			EXPECT_NEAR(pawn->Location().z, -200 + 39, 2.5f);
		}
		EXPECT_EQ(pawn->Velocity().z, 0);
	}
}

TEST_F(PawnPhysicsTest, AtALedgeMayFallIsAskedOnlyOfAJumperAndAClearedCanJumpKeepsThePawnThere)
{
	Room([](BspBuilder& b) { b.Box(vec3(-1000, -1000, -300), vec3(200, 1000, -200)); });
	struct Case
	{
		bool CanJump;
		bool HandlerClears;
		bool MayFall;
		uint8_t Physics;
	};
	// A pawn that cannot jump walks off without being asked. One that can jump raises MayFall, and
	// falls unless the handler clears bCanJump during the event, in which case it is stopped at
	// the edge.
	const Case cases[] = { { false, false, false, 2 }, { true, false, true, 2 }, { true, true, true, 1 } };
	float y = -600;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.CanJump) + std::to_string(c.HandlerClears));
		UPawn* pawn = Walker("Pawn", 100, y);
		y += 400;
		pawn->bCanJump() = c.CanJump;
		Events.OnEvent = [&](const std::string& event, UObject* receiver, UObject*) {
			if (event == "MayFall" && receiver == pawn && c.HandlerClears)
				pawn->bCanJump() = false;
		};
		Events.Lines.clear();
		// Stops as soon as the pawn leaves walking, so the mode is read while it is still falling
		// and not after a landing.
		for (int i = 0; i < 120 && pawn->Physics() == 1; i++)
			pawn->TickPhysics(1.0f / 60.0f);
		EXPECT_EQ(!Lines("event MayFall").empty(), c.MayFall);
		EXPECT_EQ(pawn->Physics(), c.Physics);
		if (c.Physics == 2)
			EXPECT_EQ(pawn->Base(), nullptr);
		else
		{
			EXPECT_EQ(pawn->Velocity(), vec3());
			EXPECT_EQ(pawn->Acceleration(), vec3());
			// The pawn's centre may pass the edge at x = 200 by as much as its radius of 17.
			EXPECT_LE(pawn->Location().x, 200 + 17 + 0.5f);
			EXPECT_NEAR(pawn->Location().z, -200 + 39, 2.5f);
		}
		Events.OnEvent = nullptr;
	}
}

TEST_F(PawnPhysicsTest, StandingStillAPawnStaysWalkingOnAFloorAndFallsWithoutOneUnderGravityOfEitherSign)
{
	Room([](BspBuilder& b) {
		b.Box(vec3(-1000, -1000, -300), vec3(0, 1000, -200));
	});
	UPawn* standing = Walker("Pawn", -500, 0);
	standing->Acceleration() = vec3();
	Run(standing, 0.1f);
	EXPECT_EQ(standing->Physics(), 1);

	// The slab covers only negative x, and this pawn's bottom hangs at z = -179.
	UPawn* floating = Walker("Pawn", 500, 0, -180);
	floating->Acceleration() = vec3();
	floating->TickPhysics(1.0f / 60.0f);
	EXPECT_EQ(floating->Physics(), 2);
	EXPECT_EQ(floating->Base(), nullptr);

	// With gravity pointing up the floor is looked for above, and a pawn on the floor below falls.
	ZoneActor->ZoneGravity() = vec3(0, 0, 950);
	UPawn* upside = Walker("Pawn", -500, 500);
	upside->Acceleration() = vec3();
	upside->TickPhysics(1.0f / 60.0f);
	EXPECT_EQ(upside->Physics(), 2);
}

TEST_F(PawnPhysicsTest, AFallingActorLandsOnFloorsNotOnSteepSlopesAndKeepsWithinTheTerminalVelocity)
{
	Room([](BspBuilder& b) { b.Box(vec3(-1000, -1000, -300), vec3(1000, 1000, -200)); });
	UPawn* pawn = Walker("Pawn", 0, 0, 200);
	pawn->Acceleration() = vec3();
	pawn->SetPhysics(2);
	Events.Lines.clear();
	// The pawn drops about 400 units, which takes roughly 0.92 seconds at 950, so two seconds
	// leave time to land.
	Run(pawn, 2);
	EXPECT_EQ(pawn->Physics(), 1);
	EXPECT_NEAR(pawn->Location().z, -200 + 39, 2.5f);
	// The floor raises HitWall before the landing.
	EXPECT_EQ(Lines("event HitWall").size(), 1u);
	EXPECT_EQ(Lines("event Landed").size(), 1u);

	// The clamp bounds the whole vector, not only its Z.
	ZoneActor->ZoneTerminalVelocity() = 100;
	UPawn* fast = Walker("Pawn", -500, 0, 200);
	fast->SetPhysics(2);
	fast->Acceleration() = vec3();
	fast->Velocity() = vec3(300, 0, -300);
	fast->TickPhysics(0.01f);
	EXPECT_NEAR(length(fast->Velocity()), 100, 0.01f);
	// Gravity adds 9.5 in the 0.01 second step, making the speed (300, 0, -309.5), about 431 long.
	// Scaled down to 100, its x part is about 69.6; clamping z alone would have left it at 300.
	EXPECT_NEAR(fast->Velocity().x, 100 * 300 / std::sqrt(300.0f * 300.0f + 309.5f * 309.5f), 0.05f);
}

TEST_F(PawnPhysicsTest, AirControlNeedsVersion220AndAFastPawnCannotSpeedUpInTheAir)
{
	Room([](BspBuilder& b) { b.Box(vec3(-1000, -1000, -300), vec3(1000, 1000, -200)); });
	struct Case
	{
		int32_t Version;
		float AirControl;
		vec3 Velocity;
		float ExpectedAccelX;
		float ExpectedSpeedX;
	};
	// With air control the step scales the pawn's acceleration, 2000 * 0.5 = 1000; without it, or
	// before version 220, no acceleration is left. The last pawn already moves at its GroundSpeed
	// of 200 and stays there.
	const Case cases[] = {
		{ 200, 0.5f, { 0, 0, 0 }, 0, 0 },
		{ 436, 0, { 0, 0, 0 }, 0, 0 },
		{ 436, 0.5f, { 0, 0, 0 }, 1000, 7.5f },
		{ 436, 0.5f, { 200, 0, 0 }, 1000, 200 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Version);
		SetGame("UnrealTournament", c.Version);
		UPawn* pawn = Walker("Pawn", 0, 0, 200);
		pawn->SetPhysics(2);
		pawn->AirControl() = c.AirControl;
		pawn->Velocity() = c.Velocity;
		// One direct step per pawn, because it overwrites Acceleration with the scaled value and a
		// second step would start from that.
		pawn->PhysFalling(0.01f);
		EXPECT_NEAR(pawn->Acceleration().x, c.ExpectedAccelX, 0.01f);
		EXPECT_NEAR(pawn->Velocity().x, c.ExpectedSpeedX, 0.01f);
		pawn->Destroy();
	}
}

TEST_F(PawnPhysicsTest, FlyingEndsWithoutVerticalSpeedAndASwimmerOutOfWaterFalls)
{
	Room([](BspBuilder& b) { b.Box(vec3(-1000, -1000, -300), vec3(1000, 1000, -200)); });
	UPawn* flyer = Walker("Pawn", 0, 0, 0);
	flyer->AirSpeed() = 300;
	flyer->SetPhysics(4);
	// Pushes straight up for half a second, so the zero vertical speed checked below is not just a
	// lack of climbing.
	flyer->Acceleration() = vec3(0, 0, 2000);
	Run(flyer, 0.5f);
	EXPECT_EQ(flyer->Physics(), 4);
	EXPECT_GT(flyer->Location().z, 0);
	EXPECT_EQ(flyer->Velocity().z, 0);

	UPawn* swimmer = Walker("Pawn", 500, 0, 0);
	swimmer->WaterSpeed() = 200;
	swimmer->SetPhysics(3);
	swimmer->TickPhysics(1.0f / 60.0f);
	EXPECT_EQ(swimmer->Physics(), 2);

	// A non-pawn in the pawn modes does not move.
	UActor* crate = Solid("Decoration", vec3(-500, 0, 0), 10, 10);
	for (uint8_t mode : { 1, 3, 4 })
	{
		crate->SetPhysics(mode);
		crate->Velocity() = vec3(100, 0, 0);
		crate->TickPhysics(0.1f);
		EXPECT_EQ(crate->Location(), vec3(-500, 0, 0));
		EXPECT_EQ(crate->Velocity(), vec3(100, 0, 0));
	}
}

TEST_F(PawnPhysicsTest, AFallingPawnLandsOnASlopeOfNormalZ075AndSlidesOnOneOf070)
{
	struct Case
	{
		float NormalZ;
		float Y;
		bool Lands;
	};
	const Case cases[] = { { 0.70f, -500, false }, { 0.75f, 500, true } };
	Room([&](BspBuilder& b) {
		b.Box(vec3(-1000, -1000, -300), vec3(1000, 1000, -200));
		for (const Case& c : cases)
		{
			// Rising 200 · tan(acos(nz)) over 200 units of x.
			float rise = 200 * std::sqrt(1 - c.NormalZ * c.NormalZ) / c.NormalZ;
			b.SlantedPlane(vec3(-100, c.Y - 200, -200), vec3(100, c.Y + 200, -200 + rise), 40);
		}
	});
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.NormalZ);
		float rise = 200 * std::sqrt(1 - c.NormalZ * c.NormalZ) / c.NormalZ;
		UPawn* pawn = Walker("Pawn", 0, c.Y, -200 + rise / 2 + 40);
		pawn->Acceleration() = vec3();
		pawn->SetPhysics(2);
		// A quarter of a second of free fall covers only about 30 units, far less than the drop
		// from the middle of the slope to the floor. A pawn that slides is therefore still falling
		// when its mode is read.
		Run(pawn, 0.25f);
		EXPECT_EQ(pawn->Physics(), c.Lands ? 1 : 2);
		if (!c.Lands)
		{
			EXPECT_LT(pawn->Location().x, -1); // sliding down the slope
		}
	}
}

TEST_F(PawnPhysicsTest, ADeusExPawnWalkingIntoALadderSurfaceClimbsItAndOtherGamesOrGroupsDoNot)
{
	Room([](BspBuilder& b) {
		b.Box(vec3(-1000, -1000, -300), vec3(1000, 1000, -200));
		b.Box(vec3(100, -900, -200), vec3(150, 900, 400));
	});
	PackageManager& packages = CollisionWorld::Packages();
	::Package* transient = packages.GetPackage(NameString("Transient"));
	UClass* textureClass = packages.FindClass(NameString("Engine.Texture"));
	UClass* packageClass = packages.FindClass(NameString("Core.Package"));
	textureClass->LoadNow();
	packageClass->LoadNow();
	// A texture's group is the package object set as its Outer, so the lambda creates a package
	// with the group's name along with the texture.
	auto texture = [&](const std::string& name, const std::string& group) {
		UObject* t = transient->NewObject(NameString(name), textureClass, ObjectFlags::NoFlags, true);
		t->Outer() = transient->NewObject(NameString(group), packageClass, ObjectFlags::NoFlags, true);
		return UObject::Cast<UTexture>(t);
	};
	struct Case
	{
		const char* What;
		const char* Game;
		const char* Group;
		bool Climbs;
	};
	const Case cases[] = {
		{ "Deus Ex, group in another case", "DeusEx", "lADDER", true },
		{ "Deus Ex, another group", "DeusEx", "Walls", false },
		{ "another game", "UnrealTournament", "Ladder", false },
	};
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		SetGame(c.Game, 436);
		// The wall's face toward the pawns is the ladder.
		UTexture* wall = texture("Wall" + std::to_string(index++), c.Group);
		UModel* model = World.Level->Model;
		// Goes over all surfaces in each case, so the texture of the previous case is replaced and
		// faces turned another way have none. The normal of the face toward the pawns points to
		// -x.
		for (BspSurface& surface : model->Surfaces)
			surface.Texture = model->Vectors[size_t(surface.Normal)].x < -0.5f ? wall : nullptr;
		UPawn* pawn = Walker("Pawn", 0, -500 + 400.0f * float(index));
		Run(pawn, 1);
		EXPECT_EQ(pawn->OnLadder, c.Climbs);
		if (c.Climbs)
		{
			// The direction points into the wall, against the normal of its face.
			EXPECT_EQ(pawn->LadderDirection, vec3(1, 0, 0));
			// The pawn needs under half a second to reach the wall, and climbs more than 50 units
			// in the rest of the second.
			EXPECT_GT(pawn->Location().z, -200 + 39 + 50);
		}
		else
			EXPECT_NEAR(pawn->Location().z, -200 + 39, 2.5f);
		EXPECT_NEAR(pawn->Location().x, 100 - 17, 2.5f);
		pawn->Destroy();
	}
}
