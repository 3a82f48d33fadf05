/*
 * Checks the movement commands that a pawn's state code waits on, such as MoveTo, MoveToward,
 * TurnTo and WaitForLanding. A command stores its goal, focus and timer in the pawn and sets a
 * latent state; level ticks then move or turn the pawn until that state ends and the state code
 * goes on. Mover prepares a pawn that can run such commands, and TicksToEnd counts the ticks one
 * takes. Other tests call the single steps, such as StepTowardDestination or PickWallAdjust,
 * directly and look at the fields they leave behind.
 */
#include "UObject/World/PawnFixture.h"

#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>

namespace
{
	class PawnMoveTest : public PawnFixture
	{
	protected:
		// A pawn in the open part of the room, waiting in state code, with gravity and friction in its zone.
		UPawn* Mover(const vec3& at = vec3(-500, 0, -161), uint8_t physics = 1)
		{
			// The zone is set up once per test, with the first pawn, and must be ready before that
			// pawn looks up its zone below.
			if (!ZoneActor)
			{
				ZoneActor = Zone(1);
				ZoneActor->ZoneGravity() = vec3(0, 0, -950);
				ZoneActor->ZoneGroundFriction() = 8;
				ZoneActor->ZoneTerminalVelocity() = 2500;
			}
			// With a half height of 39, the default z of -161 puts the pawn's bottom at -200.
			UPawn* pawn = Pawn(at);
			pawn->bCollideWorld() = true;
			pawn->SetCollision(true, true, true);
			pawn->UpdateZone();
			pawn->GroundSpeed() = 400;
			pawn->AirSpeed() = 400;
			pawn->AccelRate() = 2000;
			pawn->RotationRate() = Rotator(4096, 20000, 0);
			pawn->SetPhysics(physics);
			StoppingStateFrame(pawn);
			return pawn;
		}

		int32_t Latent(UPawn* pawn) { return pawn->StateFrame->LatentState; }

		// Ticks the level until the pawn's latent action ends; the number of ticks, or -1 after the limit.
		int TicksToEnd(UPawn* pawn, int limit, float dt = 1.0f / 30.0f)
		{
			// Ticks the whole level, so other pawns in the test move on as well. Counting starts
			// at 1: a command that ends in the very next tick returns 1.
			for (int tick = 1; tick <= limit; tick++)
			{
				Tick(dt);
				if (Latent(pawn) < 5)
				{
					// The state code ran to its Stop; the next command waits there again.
					pawn->StateFrame->StatementIndex = 0;
					return tick;
				}
			}
			return -1;
		}

		UZoneInfo* ZoneActor = nullptr;
	};
}

TEST_F(PawnMoveTest, MoveToSetsTheSpeedTheGoalAndATimerOfThirtyPercentMoreThanTheRunPlusASecond)
{
	struct Case
	{
		float Speed;
		float Desired;
		float Timer;
	};
	// The run of 1000 units takes 1000 / (400 * speed) seconds. At full speed that is 2.5, and 2.5
	// * 1.3 + 1 = 4.25; at half speed it is 5, giving 7.5. A speed of 2 is cut to MaxDesiredSpeed,
	// which is 1. A negative speed becomes 0, for which there is no run time to compute, and the
	// timer is half a second.
	const Case cases[] = { { 1, 1, 4.25f }, { 2, 1, 4.25f }, { 0.5f, 0.5f, 7.5f }, { -1, 0, 0.5f } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Speed);
		UPawn* pawn = Mover();
		pawn->bReducedSpeed() = true;
		// Set to something other than null first, so that the check below shows MoveTo clearing
		// it. The same goes for bReducedSpeed.
		pawn->MoveTarget() = pawn;
		pawn->MoveTo(pawn->Location() + vec3(1000, 0, 0), c.Speed);
		EXPECT_EQ(pawn->DesiredSpeed(), c.Desired);
		EXPECT_FLOAT_EQ(pawn->MoveTimer(), c.Timer);
		EXPECT_EQ(pawn->Destination(), pawn->Location() + vec3(1000, 0, 0));
		EXPECT_EQ(pawn->Focus(), pawn->Destination());
		EXPECT_EQ(pawn->MoveTarget(), nullptr);
		EXPECT_FALSE(pawn->bReducedSpeed());
		EXPECT_EQ(Latent(pawn), pawn->LatentMoveTo);
		pawn->Destroy();
	}
}

TEST_F(PawnMoveTest, MoveTowardAPawnAllowsASecondAndAMissingTargetStartsNoWait)
{
	UPawn* pawn = Mover();
	UPawn* other = Pawn(vec3(500, 600, 0));
	UActor* spot = Spawn("PathNode", vec3(-500, 600, -161));
	pawn->MoveToward(other, 1);
	// The time for a pawn does not depend on the distance, unlike that for the path node below,
	// where 600 units give 2.95 seconds.
	EXPECT_EQ(pawn->MoveTimer(), 1.0f);
	EXPECT_EQ(pawn->Destination(), other->Location());
	pawn->MoveToward(spot, 1);
	EXPECT_FLOAT_EQ(pawn->MoveTimer(), 600 * 1.3f / 400 + 1);

	for (int kind = 0; kind < 3; kind++)
	{
		// The moves above left a latent state and a timer behind. Known values replace them, so
		// any write by a call without a target would show.
		pawn->StateFrame->LatentState = 0;
		pawn->MoveTimer() = 9;
		if (kind == 0)
			pawn->MoveToward(nullptr, 1);
		else if (kind == 1)
			pawn->StrafeFacing(vec3(), nullptr);
		else
			pawn->TurnToward(nullptr);
		EXPECT_EQ(Latent(pawn), 0) << kind;
		EXPECT_EQ(pawn->MoveTimer(), 9) << kind;
	}
}

TEST_F(PawnMoveTest, AWalkingPawnSentAThousandUnitsArrivesAndItsStateCodeGoesOnInThatTick)
{
	UPawn* pawn = Mover(vec3(-500, 700, -161)); // beside the wall's end
	vec3 goal = pawn->Location() + vec3(1000, 0, 0);
	pawn->MoveTo(goal, 1);
	// The move ends in the first tick that starts less than 0.2236 x its speed from the goal, horizontally.
	auto arriving = [&]() {
		// The factor 0.05 is 0.2236 squared, which avoids square roots. At 400 units a second the
		// pawn counts as arrived within about 89 units of the goal.
		vec3 left = goal - pawn->Location();
		left.z = 0;
		return dot(pawn->Velocity(), pawn->Velocity()) * 0.05f > dot(left, left);
	};
	int tick = 0;
	bool arrivingBefore = false;
	while (tick < 200 && Latent(pawn) == pawn->LatentMoveTo)
	{
		// Must be taken before the tick: the move is judged by the position and speed at which the
		// tick starts, and the tick then changes both.
		arrivingBefore = arriving();
		Tick(1.0f / 30.0f);
		tick++;
		if (Latent(pawn) == pawn->LatentMoveTo)
		{
			EXPECT_FALSE(arrivingBefore) << tick;
		}
	}
	EXPECT_TRUE(arrivingBefore);
	EXPECT_GT(tick, 60); // about 2.5 seconds at 400 units a second
	EXPECT_EQ(Latent(pawn), 1); // the state code ran to its Stop in that tick
	// A timer that has not run below zero shows that the move ended by arriving and not by timing
	// out.
	EXPECT_GE(pawn->MoveTimer(), 0);
}

TEST_F(PawnMoveTest, AMoveTimesOutWhenItsTimerDropsBelowZeroInTheTickThatLowersIt)
{
	UPawn* pawn = Mover();
	pawn->MoveTo(pawn->Location() + vec3(0, 900, 0), 0); // speed 0: half a second
	EXPECT_EQ(pawn->MoveTimer(), 0.5f);
	// A step of 0.125 is exact in binary, so the fourth tick brings the timer to exactly 0, which
	// is not yet below zero. The fifth ends the move.
	EXPECT_EQ(TicksToEnd(pawn, 100, 0.125f), 5);
	EXPECT_LT(pawn->MoveTimer(), 0);
}

TEST_F(PawnMoveTest, StepTowardDestinationArrivesWithinAUnitOrAFifthOfASecondAtTheCurrentSpeed)
{
	struct Case
	{
		uint8_t Physics;
		vec3 Offset;
		vec3 Velocity;
		bool Arrived;
	};
	// A walking pawn ignores the height, so 100 units above still counts as there, while a flying
	// one measures all three axes. At 600 units a second the reach is 0.2236 * 600, about 134
	// units, which lies between 130 and 140.
	const Case cases[] = {
		{ 1, vec3(0.5f, 0, 100), vec3(), true },
		{ 4, vec3(0.5f, 0, 100), vec3(), false },
		{ 4, vec3(0.5f, 0, 0.5f), vec3(), true },
		{ 4, vec3(130, 0, 0), vec3(600, 0, 0), true },
		{ 4, vec3(140, 0, 0), vec3(600, 0, 0), false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << int(c.Physics) << " " << c.Offset.x << "," << c.Offset.z);
		UPawn* pawn = Mover(vec3(-500, 0, 0), 4);
		pawn->Physics() = c.Physics;
		pawn->MoveTimer() = 1;
		pawn->Velocity() = c.Velocity;
		pawn->Acceleration() = vec3();
		EXPECT_EQ(pawn->StepTowardDestination(pawn->Location() + c.Offset), c.Arrived);
		if (!c.Arrived)
		{
			// A pawn that has not arrived is pushed on with its full AccelRate.
			EXPECT_NEAR(length(pawn->Acceleration()), 2000, 0.01f);
		}
		pawn->Destroy();
	}
}

TEST_F(PawnMoveTest, TurnToEndsOnceTheYawIsWithin2000UnitsAndASpiderFacesEveryFocus)
{
	UPawn* pawn = Mover(vec3(-500, 0, 0), 4);
	pawn->TurnTo(pawn->Location() + vec3(-100, 0, 0)); // straight behind
	// 2000 units a tick: the tick that starts at yaw 32000 (the 17th) faces the focus (yaw 32768, half a turn
	// in single precision); its rotation step
	// then completes the turn.
	EXPECT_EQ(TicksToEnd(pawn, 30, 0.1f), 17);
	EXPECT_EQ(pawn->DesiredRotation(), Rotator(0, 32768, 0));
	EXPECT_EQ(pawn->Rotation().Yaw, 32768);

	// A focus within 2000 units of the yaw ends in the next tick; so does every focus of a spider.
	pawn->TurnTo(pawn->Location() + vec3(-100, 5, 0));
	EXPECT_EQ(TicksToEnd(pawn, 1), 1);
	UPawn* spider = Mover(vec3(-500, 600, 0), 10);
	spider->TurnTo(spider->Location() + vec3(0, -100, 0));
	EXPECT_EQ(TicksToEnd(spider, 1), 1);
	// The focus lies a quarter turn to the side, yet the wanted rotation stays zero.
	EXPECT_EQ(spider->DesiredRotation(), Rotator());
}

TEST_F(PawnMoveTest, AWalkingPawnLooksUpOnlyAtAPawnItMovesToward)
{
	UPawn* pawn = Mover();
	UPawn* other = Pawn(pawn->Location() + vec3(100, 0, 100));
	// The focus is 45 degrees to the side and above. The yaw of 8192 is still too far from the
	// pawn's 0, and the height is left out of the wanted rotation.
	EXPECT_FALSE(pawn->RotateTowardFocus(pawn->Location() + vec3(100, 100, 100)));
	EXPECT_EQ(pawn->DesiredRotation(), Rotator(0, 8192, 0));
	pawn->MoveTarget() = other;
	// Now the pitch is wanted too, but only the yaw decides the result. It is already 0, so the
	// call returns true although the pitch is 8192 away.
	EXPECT_TRUE(pawn->RotateTowardFocus(other->Location()));
	EXPECT_EQ(pawn->DesiredRotation(), Rotator(8192, 0, 0));
}

TEST_F(PawnMoveTest, WaitForLandingEndsWhenThePawnIsNotFallingAndALostTargetEndsAMove)
{
	UPawn* pawn = Mover();
	pawn->WaitForLanding();
	EXPECT_EQ(TicksToEnd(pawn, 1), 1);

	UPawn* other = Pawn(vec3(500, 600, 0));
	pawn->MoveToward(other, 1);
	Tick(0.01f);
	EXPECT_EQ(Latent(pawn), pawn->LatentMoveToward);
	EXPECT_EQ(pawn->Focus(), other->Location());
	// The timer still has most of its second left, so it is the missing target that ends the move
	// in the next tick.
	pawn->MoveTarget() = nullptr;
	EXPECT_EQ(TicksToEnd(pawn, 1), 1);
}

TEST_F(PawnMoveTest, BeforeVersion220StrafeFacingAndTurnTowardEndAtOnceAndSayTheyAreNotImplemented)
{
	SetGame("Unreal", 200);
	UPawn* pawn = Mover();
	UActor* target = Spawn("PathNode", vec3(-500, 600, -161));
	// Other code may have logged before, so only lines added from here on are searched.
	size_t first = Logger::Get().Lines.size();
	pawn->StrafeFacing(vec3(-500, 300, -161), target);
	EXPECT_EQ(pawn->FaceTarget(), nullptr);
	EXPECT_EQ(TicksToEnd(pawn, 1), 1);
	pawn->TurnToward(target);
	EXPECT_EQ(pawn->Focus(), target->Location());
	EXPECT_EQ(TicksToEnd(pawn, 1), 1);
	std::vector<std::string> logged;
	for (size_t i = first; i < Logger::Get().Lines.size(); i++)
		logged.push_back(Logger::Get().Lines[i].Text);
	for (const char* text : { "Unimplemented: StrafeFacing not implemented for old versions", "Unimplemented: TurnToward not implemented for old versions" })
		EXPECT_NE(std::find(logged.begin(), logged.end(), text), logged.end()) << text;

	// From 220 on they follow the face target.
	SetGame("UnrealTournament", 436);
	pawn->StrafeFacing(vec3(-500, 300, -161), target);
	EXPECT_EQ(pawn->FaceTarget(), target);
	Tick(0.01f);
	EXPECT_EQ(Latent(pawn), pawn->LatentStrafeFacing);
	EXPECT_EQ(pawn->Focus(), target->Location());
}

TEST_F(PawnMoveTest, EAdjustJumpAimsAtTheFocusAtUpToGroundSpeedWithJumpZ)
{
	struct Case
	{
		vec3 Focus;
		vec3 Destination;
		vec3 Result;
	};
	// Horizontal speed is 1000 for each unit of offset, capped at GroundSpeed: 0.1 gives 100,
	// while 0.4 and 50 both give 400. The height of the focus has no effect. In the last row the
	// focus is the pawn's own position, and the Destination gives the direction instead.
	const Case cases[] = {
		{ vec3(0.1f, 0, 0), vec3(), vec3(100, 0, 300) },
		{ vec3(0.4f, 0, 0), vec3(), vec3(400, 0, 300) },
		{ vec3(0, 50, 80), vec3(), vec3(0, 400, 300) },
		{ vec3(), vec3(0, -0.2f, 0), vec3(0, -200, 300) },
	};
	for (const Case& c : cases)
	{
		UPawn* pawn = Mover();
		pawn->JumpZ() = 300;
		pawn->Focus() = pawn->Location() + c.Focus;
		pawn->Destination() = pawn->Location() + c.Destination;
		vec3 v = pawn->EAdjustJump();
		EXPECT_NEAR(v.x, c.Result.x, 0.01f);
		EXPECT_NEAR(v.y, c.Result.y, 0.01f);
		EXPECT_EQ(v.z, c.Result.z);
		pawn->Destroy();
	}
}

TEST_F(PawnMoveTest, PickWallAdjustJumpsWhereTheWayUpIsFreeElseSidestepsAlongTheWall)
{
	// Against the wall's near face, walking into it.
	UPawn* pawn = Mover(vec3(100 - 17.5f, 0, -161));
	pawn->JumpZ() = 325;
	pawn->Acceleration() = vec3(2000, 0, 0);
	pawn->Focus() = vec3(500, 0, -161);
	EXPECT_TRUE(pawn->PickWallAdjust());
	EXPECT_TRUE(pawn->bFromWall());
	EXPECT_EQ(pawn->Physics(), 1);
	EXPECT_EQ(pawn->Velocity().z, 0);
	EXPECT_NEAR(length(pawn->Destination() - pawn->Location()), 1, 1e-4f);
	// Either side along the wall is accepted, so only the size of the sidestep is compared.
	EXPECT_NEAR(std::fabs(pawn->Destination().y - pawn->Location().y), 1, 1e-4f);

	// In the open the step up and forward is free, so the pawn jumps.
	UPawn* jumper = Mover(vec3(-500, 700, -161));
	jumper->JumpZ() = 325;
	// Set beforehand so that the jump can be seen to clear it.
	jumper->bFromWall() = true;
	jumper->Acceleration() = vec3(0, 2000, 0);
	EXPECT_TRUE(jumper->PickWallAdjust());
	EXPECT_FALSE(jumper->bFromWall());
	EXPECT_EQ(jumper->Physics(), 2);
	EXPECT_EQ(jumper->Velocity().z, 325);
	// The new goal is raised by 0.45 of the half height, 17.55 units.
	EXPECT_NEAR(jumper->Destination().z - jumper->Location().z, 0.45f * 39, 1e-4f);
}
