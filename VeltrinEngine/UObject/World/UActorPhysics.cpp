// The physics step of an actor: the sub-step loop and its mode table, the operations every mode shares,
// the trailer, projectile and rolling modes, and the actor's rotation toward DesiredRotation.

#include "UObject/World/UActor.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UProjectile.h"
#include "UObject/World/UZoneInfo.h"
#include "VM/CallEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
	using ModeStep = void (*)(UActor* actor, float step);

	// The sub-step of each physics mode; null runs nothing. The rotating mode and the values past the table
	// get the rotation update only.
	const ModeStep ModeSteps[12] = {
		nullptr, // 0 none (not even the rotation update)
		[](UActor* actor, float step) { actor->PhysWalking(step); },
		[](UActor* actor, float step) { actor->PhysFalling(step); },
		[](UActor* actor, float step) { actor->PhysSwimming(step); },
		[](UActor* actor, float step) { actor->PhysFlying(step); },
		nullptr, // 5 rotating
		[](UActor* actor, float step) { actor->PhysProjectile(step); },
		[](UActor* actor, float step) { actor->PhysRolling(step); },
		[](UActor* actor, float step) { actor->PhysInterpolating(step); },
		[](UActor* actor, float step) { actor->PhysMovingBrush(step); },
		[](UActor* actor, float) { actor->PhysSpider(); },
		[](UActor* actor, float) { actor->PhysTrailer(); },
	};

	ExpressionValue Raise(UObject* receiver, EventName event, const vec3& normal)
	{
		ExpressionValue args[1] = { ExpressionValue::VectorValue(normal) };
		return CallEvent(receiver, event, ArrayView<ExpressionValue>(args, 1));
	}

	ExpressionValue Raise(UObject* receiver, EventName event, const vec3& normal, UObject* other)
	{
		ExpressionValue args[2] = { ExpressionValue::VectorValue(normal), ExpressionValue::ObjectValue(other) };
		return CallEvent(receiver, event, ArrayView<ExpressionValue>(args, 2));
	}

	// Going through unsigned wraps a negative angle into range: -16384 becomes 49152.
	int32_t Low16(int32_t component)
	{
		return int32_t(uint32_t(component) & 0xFFFF);
	}

	// The rate's share of one step, truncated toward zero.
	int32_t RateStep(int32_t rate, float deltaTime)
	{
		// A slow rate can vanish here: 20 over a step of 0.02 s is 0.4, which turns nothing.
		return int32_t(float(rate) * deltaTime);
	}

	// One component turned toward its desired value, as a number from 0 to 65535.
	int32_t TurnToward(int32_t current, int32_t desired, int32_t rate, float deltaTime, bool fixedDirection)
	{
		// The short way uses the size of the rate alone. With a fixed direction, its sign picks
		// the way round.
		if (!fixedDirection)
			return TurnComponentShortWay(current, desired, std::abs(RateStep(rate, deltaTime)));
		int32_t cur = Low16(current), des = Low16(desired);
		int32_t step = RateStep(rate, deltaTime);
		// A target lying behind the direction of turn is a full turn further on, and the distance
		// caps the step so that it cannot overshoot. From 60000 to 5000 with a step of 20000, the
		// distance becomes 10536 and the sum 70536, which wraps to 5000.
		int32_t distance = des - cur;
		int32_t next;
		if (step > 0)
			next = cur + std::min(step, cur > des ? distance + 65536 : distance);
		else
			next = cur + std::max(step, cur < des ? distance - 65536 : distance);
		// The remainder keeps the sign of a negative value, so a turn is added before the second
		// one: -500 becomes 65036.
		return ((next % 65536) + 65536) % 65536;
	}

	UZoneInfo* ZoneOf(UActor* actor)
	{
		return actor->Region().Zone;
	}
}

void UActor::TickPhysics(float deltaTime)
{
	PhysicsSubSteps steps(deltaTime);
	for (float step = 0.0f; steps.Next(step);)
	{
		if (bDeleteMe())
			return;
		// Read at every sub-step: a landing or an event handler may change the mode.
		uint8_t mode = Physics();
		// Mode 0 skips both the move and the rotation, but pending touches are still processed.
		// The rotation follows the mode read above, even if the move has just changed it.
		if (mode != 0)
		{
			if (mode < 12 && ModeSteps[mode])
				ModeSteps[mode](this, step);
			UpdateRotation(step);
		}
		ProcessPendingTouch();
	}
}

// Null means the caller must not run its step. An actor that is no pawn leaves before the world
// check, so it raises no FellOutOfWorld. OldLocation has to be stored before any move, because
// UpdateVelocityFromMove measures from it.
UPawn* UActor::BeginPhysicsStep()
{
	UPawn* pawn = dynamic_cast<UPawn*>(this);
	if (!pawn || CheckStillInWorld())
		return nullptr;
	OldLocation() = Location();
	bJustTeleported() = false;
	return pawn;
}

bool UActor::PhysicsInterrupted(PhysicsMode mode)
{
	return bDeleteMe() || !InPhysics(mode);
}

void UActor::CalcVelocity(float deltaTime, float maxAccel, float friction, float maxSpeed)
{
	vec3 accel = Acceleration();
	vec3& velocity = Velocity();
	// The length is compared squared, so an acceleration shorter than about 0.01 counts as none
	// and the actor brakes.
	if (dot(accel, accel) > 0.0001f)
	{
		float accelLength = length(accel);
		vec3 direction = accel / accelLength;
		if (accelLength > maxAccel)
		{
			Acceleration() = direction * maxAccel;
			accel = Acceleration();
		}
		float speed = length(velocity);
		// Friction bends the velocity toward the acceleration and costs nothing when they already
		// agree. A velocity of (100, 0, 0) with acceleration along y, friction 8 and a step of
		// 0.02 s becomes (84, 16, 0).
		velocity = velocity - (velocity - direction * speed) * friction * deltaTime;
	}
	else
	{
		float speed = length(velocity);
		if (speed > 0.0f)
		{
			// Braking uses twice the friction: at friction 8 and 0.02 s a speed of 100 drops to
			// 68. The floor of zero keeps a long step from reversing the motion.
			float newSpeed = std::max(speed - 2.0f * friction * speed * deltaTime, 0.0f);
			velocity = velocity * (newSpeed / speed);
		}
	}
	velocity = velocity + accel * deltaTime;
	float speed = length(velocity);
	if (speed > 0.0f && speed > maxSpeed)
		velocity = velocity * (maxSpeed / speed);
}

void UActor::UpdateVelocityFromMove(float deltaTime)
{
	// The distance covered says nothing about speed after a teleport. The pawn modes also set this
	// flag to keep a Velocity they have chosen.
	if (bJustTeleported())
		return;
	Velocity() = (Location() - OldLocation()) / deltaTime;
}

void UActor::NotifyHitWall(const CollisionHit& hit)
{
	Raise(this, EventName::HitWall, hit.Normal, hit.Actor ? static_cast<UObject*>(hit.Actor) : Level());
}

void UActor::NotifyLanded(UActor* floor, const vec3& hitNormal)
{
	OnLadder = false;
	SetBase(floor ? floor : Level(), true);
	// Raised with the new base set but the mode still Falling, so the test below can tell whether
	// the handler changed it.
	Raise(this, EventName::Landed, hitNormal);
	// A Landed handler that chose a mode of its own keeps it.
	if (!InPhysics(PhysicsMode::Falling))
		return;
	if (dynamic_cast<UPawn*>(this))
		SetPhysics(PhysicsMode::Walking);
	else
	{
		SetPhysics(PhysicsMode::None);
		Velocity() = vec3();
	}
}

bool UActor::CheckStillInWorld()
{
	// Zone number 0 counts as outside the world. On true the caller must give up its step, since
	// the handler may have moved or destroyed the actor.
	if (Region().ZoneNumber != 0)
		return false;
	CallEvent(this, EventName::FellOutOfWorld);
	return true;
}

void UActor::PhysTrailer()
{
	UActor* owner = Owner();
	if (!owner)
		return;
	// Below version 400 both trailer flags are ignored: PrePivot is not added, and the rotation is
	// copied unless the actor is a sprite.
	bool newer = GameLaunchInfo::Running().EngineVersion >= 400;
	vec3 location = owner->Location();
	if (newer && bTrailerPrePivot())
		location = location + PrePivot();
	SetLocation(location);
	if (newer && !bTrailerSameRotation())
		return;
	// A sprite faces the camera whatever its rotation.
	if (DrawType() == 1)
		return;
	if (UActor* stillOwner = Owner())
		SetRotation(stillOwner->Rotation());
}

void UActor::UpdateRotation(float deltaTime)
{
	Rotator& rotation = Rotation();
	if (bRotateToDesired())
	{
		Rotator desired = DesiredRotation();
		// Compares angles modulo a full turn, so 65536 equals 0. Checking before the turn as well
		// makes EndedRotation fire on arrival and not again while the actor stays there.
		auto reached = [&]() {
			return Low16(rotation.Pitch) == Low16(desired.Pitch) && Low16(rotation.Yaw) == Low16(desired.Yaw) &&
				Low16(rotation.Roll) == Low16(desired.Roll);
		};
		if (reached())
			return;
		Rotator rate = RotationRate();
		bool fixed = bFixedRotationDir();
		rotation = Rotator(TurnToward(rotation.Pitch, desired.Pitch, rate.Pitch, deltaTime, fixed),
			TurnToward(rotation.Yaw, desired.Yaw, rate.Yaw, deltaTime, fixed), TurnToward(rotation.Roll, desired.Roll, rate.Roll, deltaTime, fixed));
		if (reached())
			CallEvent(this, EventName::EndedRotation);
	}
	else if (bFixedRotationDir())
	{
		// A spin keeps counting past a turn; only the low 16 bits mean an angle.
		Rotator rate = RotationRate();
		rotation.Pitch += RateStep(rate.Pitch, deltaTime);
		rotation.Yaw += RateStep(rate.Yaw, deltaTime);
		rotation.Roll += RateStep(rate.Roll, deltaTime);
	}
}

void UActor::PhysProjectile(float deltaTime)
{
	if (Region().ZoneNumber == 0)
	{
		Destroy();
		return;
	}
	UZoneInfo* zone = ZoneOf(this);
	if (zone && zone->bWaterZone())
	{
		// A fluid friction of 4 over 0.02 s keeps 0.984 of the speed; the floor of zero prevents a
		// reversal.
		float factor = std::max(1.0f - 0.2f * zone->ZoneFluidFriction() * deltaTime, 0.0f);
		Velocity() = Velocity() * factor;
	}
	Velocity() = Velocity() + Acceleration() * deltaTime;
	if (dynamic_cast<UProjectile*>(this))
	{
		float maxSpeed = Value<float>(PropOffsets_Projectile.MaxSpeed);
		if (length(Velocity()) > maxSpeed)
			Velocity() = normalize(Velocity()) * maxSpeed;
	}
	OldLocation() = Location();
	bJustTeleported() = false;

	CollisionHit hit = MoveWithCollision(Velocity() * deltaTime);
	if (hit.Time < 1.0f && hit.Actor && hit.Actor == Level() && !bDeleteMe() && !bJustTeleported())
		Raise(this, EventName::HitWall, hit.Normal, hit.Actor);

	// A bouncing actor keeps the Velocity it has after HitWall; measuring the blocked move would
	// overwrite what the handler set.
	if (bBounce() || bJustTeleported())
		return;
	Velocity() = (Location() - OldLocation()) / deltaTime;
}

void UActor::PhysRolling(float deltaTime)
{
	if (CheckStillInWorld())
		return;
	OldLocation() = Location();
	bJustTeleported() = false;

	UZoneInfo* zone = ZoneOf(this);
	float groundFriction = zone ? zone->ZoneGroundFriction() : 0.0f;
	float fluidFriction = zone ? zone->ZoneFluidFriction() : 0.0f;
	vec3 zoneVelocity = zone ? zone->ZoneVelocity() : vec3();
	vec3 gravity = zone ? zone->ZoneGravity() : vec3();

	vec3 velocity = Velocity();
	float speed = length(velocity);
	vec3 velocityDir = normalize(velocity);
	vec3 accelDir = normalize(Acceleration());
	// Friction pulls the direction of travel toward that of the acceleration and takes nothing
	// when the two agree.
	velocity = velocity - (velocityDir - accelDir) * speed * groundFriction * deltaTime;
	velocity = velocity * (1.0f - fluidFriction * deltaTime) + Acceleration() * deltaTime;
	Velocity() = velocity;

	vec3 delta = (velocity + zoneVelocity * 25.0f * deltaTime) * deltaTime;
	CollisionHit hit = MoveWithCollision(delta);
	// 0.7071 is the cosine of 45 degrees: flatter ground is not a wall and causes neither HitWall
	// nor a slide.
	if (hit.Time < 1.0f && hit.Normal.z < 0.7071f)
	{
		NotifyHitWall(hit);
		vec3 slide = (delta - hit.Normal * dot(hit.Normal, delta)) * (1.0f - hit.Time);
		if (dot(slide, delta) >= 0.0f)
			MoveWithCollision(slide);
	}

	// The floor probe reaches a little past the bottom of the cylinder, on the side gravity pulls toward.
	float side = gravity.z > 0.0f ? 1.0f : -1.0f;
	// A CollisionHeight of 38 gives a probe of about 26 units. A false result means no floor was
	// found, and the actor falls.
	if (!TryMove(vec3(0.0f, 0.0f, side * 0.5263158f * CollisionHeight() * 1.3f)))
	{
		SetPhysics(PhysicsMode::Falling);
		SetBase(nullptr, true);
	}
	UpdateVelocityFromMove(deltaTime);
}
