// The pawn's movement commands: the goals the latent commands store, the per-tick step that drives a move
// to its end, and the jump and wall adjustments.

#include "UObject/World/UPawn.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/PropertyOffsets.h"
#include "Utils/Logger.h"
#include "VM/Frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
	// Zero for a vector no longer than the single-precision epsilon.
	vec3 SafeNormal(const vec3& v)
	{
		float size = length(v);
		// The length test comes before the division, so a pawn with no direction gets a zero
		// vector and not NaN components.
		return size <= 1.1920929e-7f ? vec3() : v / size;
	}

	int32_t EngineVersion()
	{
		return GameLaunchInfo::Running().EngineVersion;
	}

	// A pawn without a state frame keeps the stored goal, but no code is made to wait for it.
	void SetLatent(UPawn* pawn, int32_t action)
	{
		if (pawn->StateFrame)
			pawn->StateFrame->LatentState = action;
	}

	// The script's speed argument as a fraction of full speed: within MaxDesiredSpeed, never negative.
	void SetDesiredSpeed(UPawn* pawn, float speed)
	{
		float desired = std::min(pawn->MaxDesiredSpeed(), speed);
		// With MaxDesiredSpeed at 1, an argument of 1.5 is stored as 1 and one of -0.5 as 0.
		pawn->DesiredSpeed() = desired < 0.0f ? 0.0f : desired;
	}
}

void UPawn::MoveTo(const vec3& newDestination, float speed)
{
	MoveTarget() = nullptr;
	bReducedSpeed() = false;
	// SetMoveSpeed below works from DesiredSpeed, so the speed has to be stored before the timer
	// is worked out.
	SetDesiredSpeed(this, speed);
	Destination() = newDestination;
	Focus() = newDestination;
	SetMoveSpeed(newDestination - Location());
	SetLatent(this, LatentMoveTo);
}

void UPawn::MoveToward(UActor* newTarget, float speed)
{
	// Without a target nothing is stored and no latent action is set, so the state code runs on at
	// once.
	if (!newTarget)
		return;
	MoveTarget() = newTarget;
	Destination() = newTarget->Location();
	Focus() = newTarget->Location();
	bReducedSpeed() = false;
	SetDesiredSpeed(this, speed);
	// A pawn moves on, so the move toward it is given a second and then aimed again.
	if (dynamic_cast<UPawn*>(newTarget))
		MoveTimer() = 1.0f;
	else
		SetMoveSpeed(newTarget->Location() - Location());
	SetLatent(this, LatentMoveToward);
}

void UPawn::StrafeTo(const vec3& newDestination, const vec3& newFocus)
{
	MoveTarget() = nullptr;
	bReducedSpeed() = false;
	// The command carries no speed: a player pawn strafes at its maximum, any other pawn at 80 %
	// of it.
	DesiredSpeed() = bIsPlayer() ? MaxDesiredSpeed() : 0.8f * MaxDesiredSpeed();
	Destination() = newDestination;
	Focus() = newFocus;
	SetMoveSpeed(newDestination - Location());
	SetLatent(this, LatentStrafeTo);
}

void UPawn::StrafeFacing(const vec3& newDestination, UActor* newTarget)
{
	if (!newTarget)
		return;
	Destination() = newDestination;
	// From version 220 on the target is kept, so LatentMoveStep can follow it; below that, the
	// latent step logs the command and ends it.
	if (EngineVersion() >= 220)
		FaceTarget() = newTarget;
	// DesiredSpeed is not set here, so the time allowed rests on the speed an earlier command left
	// behind.
	SetMoveSpeed(newDestination - Location());
	SetLatent(this, LatentStrafeFacing);
}

void UPawn::TurnTo(const vec3& newFocus)
{
	MoveTarget() = nullptr;
	Focus() = newFocus;
	SetLatent(this, LatentTurnTo);
}

void UPawn::TurnToward(UActor* newTarget)
{
	if (!newTarget)
		return;
	if (EngineVersion() >= 220)
		FaceTarget() = newTarget;
	Focus() = newTarget->Location();
	SetLatent(this, LatentTurnToward);
}

void UPawn::WaitForLanding()
{
	SetLatent(this, LatentWaitForLanding);
}

float UPawn::GetMaxSpeed()
{
	switch (Physics())
	{
	case 1:
	case 2:
	case 10:
		return GroundSpeed();
	case 3:
		return WaterSpeed();
	case 4:
		return AirSpeed();
	default:
		return 0.0f;
	}
}

void UPawn::SetMoveSpeed(const vec3& delta)
{
	float speed = DesiredSpeed() * GetMaxSpeed();
	// A run of 400 units at a speed of 400 gets 400 * 1.3 / 400 + 1 = 2.3 seconds. Without a speed
	// the fixed half second avoids a division by zero.
	MoveTimer() = speed > 0.0f ? length(delta) * 1.3f / speed + 1.0f : 0.5f;
}

bool UPawn::RotateTowardFocus(const vec3& focalPoint)
{
	if (InPhysics(PhysicsMode::Spider))
		return true;
	vec3 d = focalPoint - Location();
	// A full turn is 65536 rotation units, so a radian is 65536 / (2 * pi) of them.
	const float unitsPerRadian = 10430.378f;
	int32_t yaw = int32_t(std::atan2(d.y, d.x) * unitsPerRadian);
	int32_t pitch = int32_t(std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)) * unitsPerRadian);
	// A walking pawn looks up or down only at a pawn it moves toward.
	UActor* target = MoveTarget();
	if (InPhysics(PhysicsMode::Walking) && (!target || !target->IsA(NameString("Pawn"))))
		pitch = 0;
	DesiredRotation() = Rotator(pitch, yaw, 0);
	int32_t apart = std::abs(yaw - int32_t(uint32_t(Rotation().Yaw) & 0xFFFF));
	return apart < 2000 || apart > 63535;
}

bool UPawn::StepTowardDestination(const vec3& target)
{
	if (MoveTimer() < 0.0f)
		return true;
	vec3 delta = target - Location();
	// A walker cannot steer its height, so only the horizontal distance decides whether it has
	// arrived.
	if (InPhysics(PhysicsMode::Walking))
		delta.z = 0.0f;
	// Both limits below compare squares. At a speed of 400, 160000 * 0.05 is 8000, so the move
	// ends within about 89 units of the target.
	float distanceSquared = dot(delta, delta);
	if (distanceSquared < 1.0f)
		return true;
	// Closer than the pawn's speed would take it in about 0.22 seconds.
	if (dot(Velocity(), Velocity()) * 0.05f > distanceSquared)
		return true;
	// The early returns above skip this line, so a finished move leaves the last acceleration in
	// place.
	Acceleration() = SafeNormal(delta) * AccelRate();
	return false;
}

void UPawn::LatentMoveStep(Frame& frame)
{
	bool ended = false;
	switch (frame.LatentState)
	{
	case LatentMoveTo:
	case LatentStrafeTo:
		RotateTowardFocus(Focus());
		ended = StepTowardDestination(Destination());
		break;
	case LatentMoveToward:
		if (UActor* target = MoveTarget())
		{
			// The target's place is read again each tick, so the pawn follows one that moves;
			// Destination keeps the place it had at the command.
			Focus() = target->Location();
			RotateTowardFocus(Focus());
			ended = StepTowardDestination(target->Location());
		}
		else
			ended = true;
		break;
	case LatentStrafeFacing:
	case LatentTurnToward:
		if (EngineVersion() < 220)
		{
			LogUnimplemented(frame.LatentState == LatentStrafeFacing ? "StrafeFacing not implemented for old versions"
																	 : "TurnToward not implemented for old versions");
			ended = true;
		}
		else if (UActor* target = FaceTarget())
		{
			Focus() = target->Location();
			bool facing = RotateTowardFocus(Focus());
			// A turn ends once the pawn faces the target; a strafe ignores the facing and ends
			// with its movement.
			ended = frame.LatentState == LatentTurnToward ? facing : StepTowardDestination(Destination());
		}
		else
			ended = true;
		break;
	case LatentTurnTo:
		ended = RotateTowardFocus(Focus());
		break;
	case LatentWaitForLanding:
		ended = !InPhysics(PhysicsMode::Falling);
		break;
	default:
		// Other latent actions do not belong to the pawn's movement and stay untouched.
		return;
	}
	if (ended)
		frame.LatentState = Frame::LatentRunnable;
}

vec3 UPawn::EAdjustJump()
{
	vec3 target = Focus();
	vec3 toFocus = Focus() - Location();
	if (dot(toFocus, toFocus) < 0.001f)
		target = Destination();
	vec3 d = target - Location();
	// The factor of 1000 lifts nearly every offset above GroundSpeed, so the cut below sets the
	// speed. An offset of (3, 4) becomes (3000, 4000), and with GroundSpeed 400 ends as (240,
	// 320).
	vec3 horizontal = length(d) <= 1.1920929e-7f ? vec3() : vec3(d.x, d.y, 0.0f) * 1000.0f;
	float size = length(horizontal);
	if (size > GroundSpeed())
		horizontal = horizontal * (GroundSpeed() / size);
	return vec3(horizontal.x, horizontal.y, JumpZ());
}

bool UPawn::PickWallAdjust()
{
	float up = 0.45f * CollisionHeight();
	vec3 accel = Acceleration();
	// Without horizontal acceleration this is zero and the first probe goes straight up.
	vec3 dir = SafeNormal(vec3(accel.x, accel.y, 0.0f));

	// A free step up and forward: jump over the obstacle.
	vec3 jump(dir.x, dir.y, up);
	// A Time of 1 means that the whole probe was free; anything less means that something blocked
	// it.
	if (MoveWithCollision(jump, true, true).Time == 1.0f)
	{
		bFromWall() = false;
		Velocity().z = JumpZ();
		SetPhysics(PhysicsMode::Falling);
		Destination() = Location() + jump;
		return true;
	}

	// Else a sidestep, first to the one side of the direction to the focus, then to the other.
	vec3 f = Focus() - Location();
	// This is the focus direction turned a quarter: a focus offset of (3, 4) gives (0.8, -0.6).
	vec3 side = SafeNormal(vec3(f.y, -f.x, 0.0f));
	if (MoveWithCollision(side, true, true).Time == 1.0f)
	{
		bFromWall() = true;
		Destination() = Location() + side;
		return true;
	}
	if (MoveWithCollision(-side, true, true).Time >= 1.0f)
	{
		bFromWall() = true;
		Destination() = Location() - side;
		return true;
	}
	return false;
}
