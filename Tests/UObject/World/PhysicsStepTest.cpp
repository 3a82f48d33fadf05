/*
 * Checks how an actor moves and turns in physics: turning to an angle, the velocity rule, landing,
 * and the projectile, rolling and trailer modes. Mover prepares an actor with a zone, a mode and a
 * velocity. A test then calls TickPhysics, which splits the frame into sub-steps, or a single step
 * function, and compares place, velocity and events. The zone matters, since zone 0 counts as
 * outside the world. Events.Lines is cleared first where earlier events would spoil a count.
 */
#include "UObject/World/WorldFixture.h"

#include "UObject/World/UPawn.h"

namespace
{
	// In the room with a wall of the fixture.
	class PhysicsStepTest : public WorldFixture
	{
	protected:
		void SetUp() override
		{
			WorldFixture::SetUp();
			BuildRoomWithWall();
		}

		// An actor moving in physics mode, in the level's zone, that collides with the world.
		UActor* Mover(const std::string& className, uint8_t mode, const vec3& at, const vec3& velocity, float size = 10)
		{
			UActor* actor = Solid(className, at, size, size);
			// A step takes zone 0 for outside the world, so the zone has to be found before the
			// first one.
			actor->UpdateZone();
			actor->SetPhysics(mode);
			actor->Velocity() = velocity;
			if (className == "Projectile")
				actor->Value<float>(PropOffsets_Projectile.MaxSpeed) = 2000;
			return actor;
		}
	};

	// Keeps the raw components, so 65600 and 64, which are the same angle, compare as different
	// and a failure shows the numbers.
	std::string Text(const Rotator& r)
	{
		return std::to_string(r.Pitch) + "," + std::to_string(r.Yaw) + "," + std::to_string(r.Roll);
	}
}

TEST_F(PhysicsStepTest, RotationTurnsTheShorterWayOrAtAFixedRateAndEndsOnTheDesiredAngle)
{
	struct Case
	{
		const char* What;
		Rotator From;
		Rotator Desired;
		int32_t Rate;
		bool ToDesired;
		bool Fixed;
		Rotator Expected;
		bool Ended;
	};
	// One step is a tenth of the rate. From 100 to 65000 the way down is 636 and the way up 64900:
	// a rate of 1000 gives 100 - 100 = 0, and 10000 would go 1000 but stops at 65000. Below 0 the
	// angle wraps: 50 - 100 gives 65486. An angle already reached, 70000 - 65536 = 4464, is left
	// alone and raises nothing. The spin has no target, and 65500 + 100 stays 65600.
	const Case cases[] = {
		{ "down through 0, the shorter way", { 0, 100, 0 }, { 0, 65000, 0 }, 1000, true, false, { 0, 0, 0 }, false },
		{ "reaches 65000 going down", { 0, 100, 0 }, { 0, 65000, 0 }, 10000, true, false, { 0, 65000, 0 }, true },
		{ "fixed direction goes up", { 0, 100, 0 }, { 0, 50, 0 }, 10000, true, true, { 0, 1100, 0 }, false },
		{ "fixed direction stops exactly at 50", { 0, 100, 0 }, { 0, 50, 0 }, 1000000, true, true, { 0, 50, 0 }, true },
		{ "a negative fixed rate goes down", { 0, 50, 0 }, { 0, 100, 0 }, -1000, true, true, { 0, 65486, 0 }, false },
		{ "half a turn goes the wrapping way", { 0, 0, 0 }, { 0, 32768, 0 }, 1000, true, false, { 0, 65436, 0 }, false },
		{ "same low 16 bits count as reached", { 0, 70000, 0 }, { 0, 4464, 0 }, 1000, true, false, { 0, 70000, 0 }, false },
		{ "a zero step changes nothing", { 0, 100, 0 }, { 0, 200, 0 }, 0, true, false, { 0, 100, 0 }, false },
		{ "one component reached, another not", { 100, 0, 0 }, { 100, 5000, 0 }, 1000, true, false, { 100, 100, 0 }, false },
		{ "a spin grows past a turn", { 0, 65500, 0 }, { 0, 0, 0 }, 1000, false, true, { 100, 65600, 100 }, false },
		{ "neither flag: no change", { 0, 100, 0 }, { 0, 200, 0 }, 1000, false, false, { 0, 100, 0 }, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		UActor* actor = Spawn("Actor");
		actor->Rotation() = c.From;
		actor->DesiredRotation() = c.Desired;
		actor->RotationRate() = Rotator(c.Rate, c.Rate, c.Rate);
		actor->bRotateToDesired() = c.ToDesired;
		actor->bFixedRotationDir() = c.Fixed;
		Events.Lines.clear();
		actor->UpdateRotation(0.1f);
		EXPECT_EQ(Text(actor->Rotation()), Text(c.Expected));
		EXPECT_EQ(Lines("event EndedRotation").size(), c.Ended ? 1u : 0u);
		actor->Destroy();
	}
}

TEST_F(PhysicsStepTest, EachModeRunsItsStepThenTheRotationAndEverySubStepThePendingTouch)
{
	// Mode 1 (walking) stands for the pawn modes, which turn but do not move until the pawn physics is there.
	struct Case
	{
		uint8_t Mode;
		int32_t Yaw;
	};
	// Mode 0 does not even turn; the others turn 1000 x 0.1 = 100, mode 200 included.
	const Case cases[] = { { 0, 0 }, { 1, 100 }, { 5, 100 }, { 10, 100 }, { 200, 100 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(int(c.Mode));
		UActor* actor = Mover("Actor", c.Mode, vec3(), vec3(100, 0, 0));
		actor->bFixedRotationDir() = true;
		actor->RotationRate() = Rotator(0, 1000, 0);
		actor->TickPhysics(0.1f);
		EXPECT_EQ(actor->Rotation().Yaw, c.Yaw);
		EXPECT_EQ(actor->Location(), vec3());
		actor->Destroy();
	}

	// The pending touches show the sub-steps: one PostTouch per step, 50 for a 1 s frame (not 51).
	UActor* actor = Spawn("Actor");
	// Each sub-step takes one touch and leaves the next for the step after. The 60 links cover the
	// 50 steps of the long frame and the 3 of the short one, so the chain never runs out first.
	UActor* chain = actor;
	for (int i = 0; i < 60; i++)
	{
		UActor* next = Spawn("Actor");
		chain->PendingTouch() = next;
		chain = next;
	}
	Events.Lines.clear();
	actor->TickPhysics(1.0f);
	EXPECT_EQ(Lines("event PostTouch").size(), 50u);
	Events.Lines.clear();
	// Sub-steps last at most 0.02 s, so 0.05 s is split into 0.02, 0.02 and 0.01.
	actor->TickPhysics(0.05f);
	EXPECT_EQ(Lines("event PostTouch").size(), 3u);
	// A destroyed actor takes no further step.
	actor->Destroy();
	Events.Lines.clear();
	actor->TickPhysics(0.1f);
	EXPECT_TRUE(Lines("event PostTouch").empty());
}

TEST_F(PhysicsStepTest, VelocityFollowsAccelerationWithFrictionAndASpeedLimit)
{
	struct Case
	{
		const char* What;
		vec3 Velocity;
		vec3 Acceleration;
		float MaxAccel, Friction, MaxSpeed;
		vec3 ExpectedVelocity;
		vec3 ExpectedAcceleration;
	};
	// In the second row the acceleration is cut from 3000 to 1000 and written back, giving 1000 x
	// 0.1 = 100. In the third, 500 + 100 = 600 is cut to 300. In the last, friction first moves
	// the velocity a tenth of the way toward the same speed along the acceleration, to (10, 90,
	// 0), and then 100 is added to x.
	const Case cases[] = {
		{ "braking to a stop", { 100, 0, 0 }, { 0, 0, 0 }, 1000, 8, 1000, { 0, 0, 0 }, { 0, 0, 0 } },
		{ "acceleration shortened", { 0, 0, 0 }, { 3000, 0, 0 }, 1000, 1, 1000, { 100, 0, 0 }, { 1000, 0, 0 } },
		{ "speed limited", { 500, 0, 0 }, { 1000, 0, 0 }, 2000, 0, 300, { 300, 0, 0 }, { 1000, 0, 0 } },
		{ "friction turns toward the acceleration", { 0, 100, 0 }, { 1000, 0, 0 }, 2000, 1, 1000, { 110, 90, 0 }, { 1000, 0, 0 } },
	};
	UActor* actor = Spawn("Actor");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		actor->Velocity() = c.Velocity;
		actor->Acceleration() = c.Acceleration;
		actor->CalcVelocity(0.1f, c.MaxAccel, c.Friction, c.MaxSpeed);
		for (int i = 0; i < 3; i++)
		{
			EXPECT_NEAR(actor->Velocity()[i], c.ExpectedVelocity[i], 1e-3f);
			EXPECT_NEAR(actor->Acceleration()[i], c.ExpectedAcceleration[i], 1e-3f);
		}
	}
}

TEST_F(PhysicsStepTest, LandingBasesTheActorAndEndsFallingUnlessTheHandlerChoseAMode)
{
	UActor* mover = Spawn("Mover", vec3(0, 0, -100));
	UActor* crate = Mover("Actor", 2, vec3(), vec3(0, 0, -300));
	crate->NotifyLanded(mover, vec3(0, 0, 1));
	EXPECT_EQ(crate->Base(), mover);
	EXPECT_EQ(crate->Physics(), 0);
	EXPECT_EQ(crate->Velocity(), vec3());
	EXPECT_EQ(Lines("event Landed").back(), "event Landed " + crate->Name.ToString() + " (0,0,1)");

	// With a null floor the level info becomes the base. A pawn goes on in mode 1 and keeps its
	// velocity, where the plain actor above stops in mode 0.
	UActor* pawn = Mover("Pawn", 2, vec3(200, 0, 0), vec3(0, 0, -300));
	pawn->NotifyLanded(nullptr, vec3(0, 0, 1));
	EXPECT_EQ(pawn->Base(), World.LevelInfo);
	EXPECT_EQ(pawn->Physics(), 1);
	EXPECT_EQ(pawn->Velocity(), vec3(0, 0, -300));

	UActor* flyer = Mover("Actor", 2, vec3(-200, 0, 0), vec3(0, 0, -300));
	// The handler runs inside NotifyLanded. The mode it sets must survive, so NotifyLanded may
	// choose its own mode only while the actor is still falling.
	Events.OnEvent = [&](const std::string& event, UObject* receiver, UObject*) {
		if (event == "Landed" && receiver == flyer)
			flyer->SetPhysics(4);
	};
	flyer->NotifyLanded(nullptr, vec3(0, 0, 1));
	EXPECT_EQ(flyer->Physics(), 4);
	EXPECT_EQ(flyer->Velocity(), vec3(0, 0, -300));
}

TEST_F(PhysicsStepTest, OutsideEveryZoneAPawnFallsOutOfTheWorldAndDoesNotStep)
{
	UActor* pawn = Mover("Pawn", 1, vec3(), vec3());
	pawn->OldLocation() = vec3(5, 5, 5);
	pawn->bJustTeleported() = true;
	EXPECT_EQ(pawn->BeginPhysicsStep(), pawn);
	EXPECT_EQ(pawn->OldLocation(), vec3());
	EXPECT_FALSE(pawn->bJustTeleported());
	EXPECT_EQ(Spawn("Actor")->BeginPhysicsStep(), nullptr);

	PointRegion outside = pawn->Region();
	// Outside the world a pawn is told by an event and is not deleted, unlike the plain actor that
	// PhysProjectile destroys in the same state.
	outside.ZoneNumber = 0;
	pawn->SetRegion(outside);
	Events.Lines.clear();
	EXPECT_EQ(pawn->BeginPhysicsStep(), nullptr);
	EXPECT_EQ(Events.Lines, std::vector<std::string>{ "event FellOutOfWorld " + pawn->Name.ToString() });
	EXPECT_FALSE(pawn->bDeleteMe());
	// The pawn's mode is still 1, walking, so a step begun as falling counts as interrupted and a
	// walking one does not.
	EXPECT_TRUE(pawn->PhysicsInterrupted(PhysicsMode::Falling));
	EXPECT_FALSE(pawn->PhysicsInterrupted(PhysicsMode::Walking));
}

TEST_F(PhysicsStepTest, AProjectileFliesStraightAndTakesItsVelocityFromTheMove)
{
	// Slower than 256 units a second over a whole 1 s frame: a last step of 3.9e-7 s would have stopped it.
	UActor* slow = Mover("Projectile", 6, vec3(0, 500, 0), vec3(-100, 0, 0));
	slow->TickPhysics(1.0f);
	EXPECT_NEAR(slow->Location().x, -100.0f, 1e-2f);
	EXPECT_NEAR(slow->Velocity().x, -100.0f, 1e-2f);

	// Into the wall: stopped short, HitWall with the wall's normal, and the velocity of the distance moved.
	UActor* fast = Mover("Projectile", 6, vec3(80, 0, 0), vec3(1000, 0, 0));
	Events.Lines.clear();
	fast->TickPhysics(0.02f);
	EXPECT_EQ(Lines("event HitWall"), std::vector<std::string>{ "event HitWall " + fast->Name.ToString() + " (-1,0,0) LevelInfo0" });
	// The move of 20 units ends after 9, so the velocity becomes 9 / 0.02 = 450.
	EXPECT_NEAR(fast->Location().x, 89.0f, 1e-3f);
	EXPECT_NEAR(fast->Velocity().x, 450.0f, 1e-1f);

	// A bouncing one keeps what the script left in its velocity.
	UActor* bouncer = Mover("Projectile", 6, vec3(80, 200, 0), vec3(1000, 0, 0));
	bouncer->bBounce() = true;
	bouncer->TickPhysics(0.02f);
	EXPECT_EQ(bouncer->Velocity(), vec3(1000, 0, 0));

	// Blocked by a pawn: no HitWall from the physics step.
	Solid("Pawn", vec3(-300, -300, 0), 20, 20);
	UActor* blocked = Mover("Projectile", 6, vec3(-300, -260, 0), vec3(0, -1000, 0));
	blocked->SetCollision(true, true, true);
	blocked->bBlockPlayers() = true;
	Events.Lines.clear();
	// The radii 20 and 10 meet 30 units apart, at y = -270, before the full move to -280 is done.
	blocked->TickPhysics(0.02f);
	EXPECT_LT(blocked->Location().y, -260.0f);
	EXPECT_GT(blocked->Location().y, -280.0f);
	EXPECT_TRUE(Lines("event HitWall").empty());
}

TEST_F(PhysicsStepTest, ProjectileSpeedLimitsWaterDragAndLeavingTheWorld)
{
	// MaxSpeed limits a Projectile only.
	UActor* projectile = Mover("Projectile", 6, vec3(0, 0, 0), vec3(-5000, 0, 0));
	UActor* other = Mover("Actor", 6, vec3(0, 300, 0), vec3(-5000, 0, 0));
	projectile->PhysProjectile(0.01f);
	other->PhysProjectile(0.01f);
	EXPECT_NEAR(projectile->Velocity().x, -2000.0f, 1e-1f);
	EXPECT_NEAR(other->Velocity().x, -5000.0f, 1e-1f);

	// Water drags by 1 - 0.2 * friction * dt, never reversing.
	UZoneInfo* water = Zone(1);
	water->bWaterZone() = true;
	water->ZoneFluidFriction() = 10.0f;
	UActor* swimmer = Mover("Actor", 6, vec3(0, -300, 0), vec3(-100, 0, 0));
	// The factor is 1 - 0.2 x 10 x 0.02 = 0.96, so 100 becomes 96. With a friction of 1000 it
	// would be -3 and is held at 0.
	swimmer->PhysProjectile(0.02f);
	EXPECT_NEAR(swimmer->Velocity().x, -96.0f, 1e-2f);
	water->ZoneFluidFriction() = 1000.0f;
	swimmer->PhysProjectile(0.02f);
	EXPECT_EQ(swimmer->Velocity(), vec3());

	PointRegion outside = other->Region();
	outside.ZoneNumber = 0;
	other->SetRegion(outside);
	other->PhysProjectile(0.02f);
	EXPECT_TRUE(other->bDeleteMe());
}

TEST_F(PhysicsStepTest, ARollingActorRollsOnAFloorSlidesOffWallsAndFallsWithoutOne)
{
	// Resting one unit above the floor at z = -200, where moves stop; the probe reaches 0.5263158 * 1.3 * 10 =
	// 6.8 units down.
	UActor* ball = Mover("Actor", 7, vec3(0, 0, -189), vec3(-100, 0, 0));
	Events.Lines.clear();
	ball->TickPhysics(0.1f);
	EXPECT_EQ(ball->Physics(), 7);
	EXPECT_EQ(ball->Base(), World.LevelInfo);
	EXPECT_TRUE(Lines("event HitWall").empty());
	EXPECT_NEAR(ball->Velocity().x, -100.0f, 1.0f);

	// Into the wall: HitWall, and it slides along it.
	UActor* slider = Mover("Actor", 7, vec3(85, 0, -189), vec3(1000, 1000, 0));
	Events.Lines.clear();
	// Unhindered, the move would be 20 units along both axes. x stops at 89 while y goes past 10,
	// so the rest of the move runs along the wall.
	slider->PhysRolling(0.02f);
	EXPECT_EQ(Lines("event HitWall").size(), 1u);
	EXPECT_NEAR(slider->Location().x, 89.0f, 0.5f);
	EXPECT_GT(slider->Location().y, 10.0f);

	// In the air: it starts falling with no base.
	UActor* dropped = Mover("Actor", 7, vec3(0, 300, 0), vec3(-100, 0, 0));
	// Given a base first so that its removal shows. The floor is 190 units below the actor's
	// bottom, far past the probe.
	dropped->SetBase(World.LevelInfo, false);
	dropped->PhysRolling(0.02f);
	EXPECT_EQ(dropped->Physics(), 2);
	EXPECT_EQ(dropped->Base(), nullptr);
}

TEST_F(PhysicsStepTest, ATrailerFollowsItsOwner)
{
	UActor* owner = Spawn("Actor", vec3(100, 200, 0));
	owner->Rotation() = Rotator(0, 1234, 0);
	UActor* trailer = Spawn("Actor", vec3(-100, 0, 0));
	trailer->SetPhysics(11);
	trailer->PrePivot() = vec3(0, 0, 10);
	trailer->bTrailerPrePivot() = true;

	// No owner: it stays.
	trailer->PhysTrailer();
	EXPECT_EQ(trailer->Location(), vec3(-100, 0, 0));

	trailer->SetOwner(owner);
	trailer->PhysTrailer();
	EXPECT_EQ(trailer->Location(), vec3(100, 200, 10));
	EXPECT_EQ(trailer->Rotation().Yaw, 0);
	trailer->bTrailerSameRotation() = true;
	trailer->PhysTrailer();
	EXPECT_EQ(trailer->Rotation().Yaw, 1234);

	// A sprite follows the place, never the turn.
	trailer->Rotation() = Rotator();
	// The same rotation flag is still on, so only the draw type keeps the yaw at 0.
	trailer->DrawType() = 1;
	trailer->PhysTrailer();
	EXPECT_EQ(trailer->Rotation().Yaw, 0);

	// Before version 400 both flags are ignored: the owner's place exactly, and its rotation always.
	SetGame("Unreal", 300);
	trailer->DrawType() = 2;
	// Both flags now say the reverse of the result: the pivot flag is on but the 10 units are
	// missing, and this one is off but the yaw is copied.
	trailer->bTrailerSameRotation() = false;
	trailer->PhysTrailer();
	EXPECT_EQ(trailer->Location(), vec3(100, 200, 0));
	EXPECT_EQ(trailer->Rotation().Yaw, 1234);
}
