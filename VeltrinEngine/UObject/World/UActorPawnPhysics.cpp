// The pawn modes of the physics step: walking (with ledges and Deus Ex ladders), falling, swimming and flying.

#include "UObject/World/UActor.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UDecoration.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/Level/UModelRecords.h"
#include "UObject/World/UPawn.h"
#include "UObject/Resources/UTexture.h"
#include "UObject/World/UZoneInfo.h"
#include "VM/CallEvent.h"

#include <cmath>

namespace
{
	// The zone values a pawn step reads; an actor without a zone actor gets zeros.
	struct ZoneValues
	{
		float GroundFriction = 0.0f;
		float FluidFriction = 0.0f;
		float TerminalVelocity = 0.0f;
		vec3 Gravity;
		vec3 Velocity;
		bool Water = false;
		// Tells a real terminal velocity from the zero default. Without it PhysFalling would cap
		// the speed of an actor that has no zone actor at zero.
		bool HasTerminal = false;
	};

	ZoneValues ZoneOf(UZoneInfo* zone)
	{
		ZoneValues values;
		if (!zone)
			return values;
		values.GroundFriction = zone->ZoneGroundFriction();
		values.FluidFriction = zone->ZoneFluidFriction();
		values.TerminalVelocity = zone->ZoneTerminalVelocity();
		values.HasTerminal = true;
		values.Gravity = zone->ZoneGravity();
		values.Velocity = zone->ZoneVelocity();
		values.Water = zone->bWaterZone();
		return values;
	}

	ZoneValues ZoneOf(UActor* actor)
	{
		return ZoneOf(actor->Region().Zone);
	}

	bool IsPlayer(UActor* actor)
	{
		return dynamic_cast<UPlayerPawn*>(actor) != nullptr;
	}

	// Zero for a vector no longer than the single-precision epsilon.
	vec3 SafeNormal(const vec3& v)
	{
		float size = length(v);
		return size <= 1.1920929e-7f ? vec3() : v / size;
	}

	bool Blocked(const CollisionHit& hit)
	{
		return hit.Time < 1.0f;
	}

	// The slide along a blocking surface of the rest of a delta.
	vec3 Slide(const vec3& delta, const CollisionHit& hit, bool scaleByRest)
	{
		// Takes out the part of the delta that runs along the normal: (10, 0, -4) against a floor
		// normal of (0, 0, 1) leaves (10, 0, 0). With scaleByRest and a Time of 0.25 that shrinks
		// to (7.5, 0, 0).
		vec3 slide = delta - hit.Normal * dot(hit.Normal, delta);
		return scaleByRest ? slide * (1.0f - hit.Time) : slide;
	}

	void ConsumeTime(float& remaining, const CollisionHit& hit)
	{
		// With 0.1 s left, a Time of 0.25 leaves 0.075 s. A completed move has a Time of 1 and
		// leaves exactly zero, which ends the move loops.
		remaining -= hit.Time * remaining;
	}

	// A pushable decoration hit head-on by a player, or null.
	UActor* PushedDecoration(UActor* actor, const CollisionHit& hit, const vec3& delta)
	{
		if (!IsPlayer(actor) || !hit.Actor || hit.Actor == actor->Level())
			return nullptr;
		UDecoration* decoration = dynamic_cast<UDecoration*>(hit.Actor);
		if (!decoration || !decoration->BoolValue(PropOffsets_Decoration.bPushable) || dot(hit.Normal, delta) >= -0.9f)
			return nullptr;
		return decoration;
	}
}

// A hit on a surface of the level's model whose texture lies in a group named "Ladder".
bool UActor::IsLadderHit(const CollisionHit& hit)
{
	if (!hit.Actor || hit.Actor != Level() || !hit.Node)
		return false;
	ULevel* level = XLevel();
	if (!level || !level->Model)
		return false;
	const BspSurface* surface = level->Model->SurfaceAt(hit.Node->Surface);
	if (!surface || !surface->Texture)
		return false;
	UObject* group = surface->Texture->GetOuterObject();
	return group && group->Name == "Ladder";
}

// Up to five moves at the velocity, each blocked one followed by a slide along the wall; HitWall for every block.
void UActor::MoveAndSlide(const vec3& velocity, float deltaTime, PhysicsMode mode)
{
	if (dot(velocity, velocity) != 0.0f)
	{
		float remaining = deltaTime;
		for (int iteration = 0; iteration < 5 && remaining > 0.0f; iteration++)
		{
			// A HitWall handler run in the previous pass may have destroyed the actor or changed
			// its mode, so this is asked again before moving on.
			if (PhysicsInterrupted(mode))
				break;
			vec3 delta = velocity * remaining;
			CollisionHit hit = MoveWithCollision(delta);
			ConsumeTime(remaining, hit);
			delta = velocity * remaining;
			if (!Blocked(hit))
				continue;
			NotifyHitWall(hit);
			vec3 slide = Slide(delta, hit, true);
			if (dot(slide, delta) < 0.0f)
				break;
			hit = MoveWithCollision(slide);
			ConsumeTime(remaining, hit);
			if (Blocked(hit))
				NotifyHitWall(hit);
		}
	}
}

void UActor::PhysWalking(float deltaTime)
{
	// Climbing has no physics mode of its own: it runs under Walking with OnLadder set, until
	// PhysLadder finds no ladder surface in reach and clears the flag.
	if (OnLadder)
	{
		PhysLadder(deltaTime);
		return;
	}
	UPawn* pawn = BeginPhysicsStep();
	if (!pawn)
		return;
	bool player = IsPlayer(this);
	// Scales both acceleration and top speed, so a player's GroundSpeed of 400 becomes 120. Other
	// pawns are slowed through DesiredSpeed instead.
	float w = player && pawn->bIsWalking() ? 0.3f : 1.0f;
	ZoneValues zone = ZoneOf(this);

	// Cleared before CalcVelocity so that vertical speed takes no part in friction or the speed
	// limit, and again afterwards because Acceleration may have a vertical part.
	Velocity().z = 0.0f;
	float maxAccel = pawn->AccelRate() * w;
	float maxSpeed = player ? pawn->GroundSpeed() * w : pawn->GroundSpeed() * pawn->DesiredSpeed();
	CalcVelocity(deltaTime, maxAccel, zone.GroundFriction, maxSpeed);
	Velocity().z = 0.0f;

	// Up is the direction against gravity, so the step and the floor probe turn over where gravity
	// points upward. A MaxStepHeight of 25 gives a rise of 25 units and a probe of 32.5.
	float up = zone.Gravity.z > 0.0f ? -1.0f : 1.0f;
	vec3 stepUp(0.0f, 0.0f, up * pawn->MaxStepHeight());
	vec3 downDelta(0.0f, 0.0f, -up * 1.3f * pawn->MaxStepHeight());
	// In a step of 0.02 s half of the zone's velocity is added. It goes into the move and not into
	// Velocity, which picks it up when UpdateVelocityFromMove measures the distance covered.
	vec3 moveVelocity = Velocity() + zone.Velocity * 25.0f * deltaTime;
	vec3 ledgeBase = Location();
	bool deusEx = IsDeusEx(GameLaunchInfo::Running());

	if (dot(moveVelocity, moveVelocity) == 0.0f)
	{
		if (!TryMove(downDelta))
		{
			SetPhysics(PhysicsMode::Falling);
			SetBase(nullptr, true);
		}
	}
	else
	{
		float remaining = deltaTime;
		for (int iteration = 0; iteration < 5 && remaining > 0.0f; iteration++)
		{
			// CheckLedge returns false after starting a fall, so the pass in which the floor ended
			// is still finished, and this test then stops the loop.
			if (PhysicsInterrupted(PhysicsMode::Walking))
				break;
			vec3 delta = moveVelocity * remaining;
			CollisionHit hit = MoveWithCollision(delta);
			ConsumeTime(remaining, hit);
			delta = moveVelocity * remaining;

			if (deusEx && IsLadderHit(hit))
			{
				OnLadder = true;
				LadderDirection = -hit.Normal;
				return;
			}
			if (CheckLedge(pawn, ledgeBase, downDelta))
				return;

			if (Blocked(hit))
			{
				// Tries to step over the obstacle: rise, make the rest of the move, come down
				// again. The second hit replaces the first, so the code below treats as a wall
				// only what blocked the raised move too.
				MoveWithCollision(stepUp);
				ledgeBase = Location();
				hit = MoveWithCollision(delta);
				ConsumeTime(remaining, hit);
				// The pawn may be a full step higher here, hence the doubled probe: with a step of
				// 25 it reaches down 65 units, 40 below the level the pawn rose from.
				bool stopped = CheckLedge(pawn, ledgeBase, downDelta * 2.0f);
				MoveWithCollision(-stepUp);
				if (stopped)
					return;
			}
			ledgeBase = Location();

			if (Blocked(hit))
			{
				if (UActor* decoration = PushedDecoration(this, hit, delta))
				{
					// Keeps UpdateVelocityFromMove from replacing the reduced Velocity. A pawn of
					// mass 100 pushing a decoration of mass 50 keeps two thirds of its speed.
					bJustTeleported() = true;
					if (Mass() > 0.0f)
						Velocity() = Velocity() * (Mass() / (Mass() + decoration->Mass()));
					NotifyHitWall(hit);
					if (CheckLedge(pawn, ledgeBase, downDelta))
						return;
					break;
				}
				bool otherActorOfPlayer = player && hit.Actor && hit.Actor != Level();
				if (!otherActorOfPlayer && std::fabs(hit.Normal.z) < 0.2f)
				{
					NotifyHitWall(hit);
					vec3 slide = Slide(delta, hit, true);
					if (dot(slide, delta) >= 0.0f)
					{
						hit = MoveWithCollision(slide);
						if (Blocked(hit))
							NotifyHitWall(hit);
						ConsumeTime(remaining, hit);
					}
					else
						remaining = 0.0f;
				}
			}
			if (CheckLedge(pawn, ledgeBase, downDelta))
				return;
		}
	}
	UpdateVelocityFromMove(deltaTime);
	Velocity().z = 0.0f;
}

// True means the caller must end its step at once: the pawn was destroyed, or was stopped and put
// back at ledgeBase. False covers both a floor found by the probe and a fall just begun.
bool UActor::CheckLedge(UPawn* pawn, const vec3& ledgeBase, const vec3& downDelta)
{
	if (TryMove(downDelta))
		return false;
	if (pawn->bCanJump())
	{
		CallEvent(this, EventName::MayFall);
		// A handler that destroyed the pawn ends the step.
		if (bDeleteMe())
			return true;
		// Read again: the handler may have cleared it to keep the pawn on the ledge.
		if (!pawn->bCanJump())
		{
			Velocity() = vec3();
			Acceleration() = vec3();
			MoveWithCollision(ledgeBase - Location());
			return true;
		}
	}
	SetPhysics(PhysicsMode::Falling);
	SetBase(nullptr, true);
	return false;
}

void UActor::PhysLadder(float deltaTime)
{
	UPawn* pawn = BeginPhysicsStep();
	if (!pawn)
		return;
	bool player = IsPlayer(this);
	float w = player && pawn->bIsWalking() ? 0.3f : 1.0f;
	ZoneValues zone = ZoneOf(this);
	float maxSpeed = player ? pawn->GroundSpeed() * w : pawn->GroundSpeed() * pawn->DesiredSpeed();
	CalcVelocity(deltaTime, pawn->AccelRate() * w, zone.GroundFriction, maxSpeed);

	// Pressing toward the wall climbs, moving away descends.
	vec3 velocity = Velocity() + zone.Velocity * 25.0f * deltaTime;
	// With a LadderDirection of (1, 0, 0), a velocity of (100, 0, 0) gains 100 upward and (-100,
	// 0, 0) gains 100 downward. Moving sideways along the wall adds nothing.
	velocity.z += dot(LadderDirection, velocity);
	MoveAndSlide(velocity, deltaTime, PhysicsMode::Walking);
	UpdateVelocityFromMove(deltaTime);

	// Still on the ladder while a ladder surface lies within two radii in front.
	bool ladder = false;
	if (ULevel* level = XLevel())
	{
		vec3 start = Location();
		TraceHitList hits = level->Hash.Trace(start, start + LadderDirection * 2.0f * CollisionRadius(), bCollideActors(), bCollideWorld(),
			CollisionHeight(), CollisionRadius(), false);
		for (const CollisionHit& hit : hits)
		{
			if (IsLadderHit(hit))
			{
				ladder = true;
				break;
			}
		}
	}
	// Once the flag is cleared, the next walking step probes for a floor again and starts a fall
	// if there is none.
	if (!ladder)
		OnLadder = false;
}

void UActor::PhysFalling(float deltaTime)
{
	if (CheckStillInWorld())
		return;
	UPawn* pawn = dynamic_cast<UPawn*>(this);
	ZoneValues zone = ZoneOf(this);
	if (pawn)
	{
		// Before engine version 220 the limit is zero, so a falling pawn's Acceleration is wiped
		// and cannot steer it. Later versions leave it the AirControl share of AccelRate.
		float maxAirAccel = GameLaunchInfo::Running().EngineVersion >= 220 ? pawn->AirControl() * pawn->AccelRate() : 0.0f;
		if (length(Acceleration()) > maxAirAccel)
			Acceleration() = SafeNormal(Acceleration()) * maxAirAccel;
	}
	UDecoration* decoration = dynamic_cast<UDecoration*>(this);
	// The 0.5 in the velocity formula halves this factor, so 2 means full gravity and 1 means
	// half. At a gravity of -950, a step of 0.02 s adds -19 or -9.5.
	float g = decoration && decoration->BoolValue(PropOffsets_Decoration.bBobbing) ? 1.0f : 2.0f;
	float k = 0.0f;
	if (pawn && Velocity().z < 0.0f)
	{
		UZoneInfo* foot = GetRegionValue(PropOffsets_Pawn.FootRegion).Zone;
		if (foot && foot->bWaterZone())
			k = foot->ZoneFluidFriction();
	}
	OldLocation() = Location();
	bJustTeleported() = false;

	vec3 oldVelocity = Velocity();
	vec3 newVelocity = oldVelocity * (1.0f - k * deltaTime) + (zone.Gravity * g + Acceleration() * 1.5f) * 0.5f * deltaTime;
	if (pawn)
	{
		// Air control steers a pawn already as fast as on the ground but does not speed it up.
		float oldSpeed = length(vec3(oldVelocity.x, oldVelocity.y, 0.0f));
		float newSpeed = length(vec3(newVelocity.x, newVelocity.y, 0.0f));
		if (oldSpeed >= pawn->GroundSpeed() && newSpeed > oldSpeed)
		{
			// An old speed of 400 and a new one of 410 give a factor of 400/410: the new heading
			// stays, and the falling speed is not touched.
			newVelocity.x *= oldSpeed / newSpeed;
			newVelocity.y *= oldSpeed / newSpeed;
		}
	}
	Velocity() = newVelocity;

	float remaining = deltaTime;
	for (int iteration = 0; iteration < 5 && remaining > 0.0f; iteration++)
	{
		if (PhysicsInterrupted(PhysicsMode::Falling))
			return;
		if (zone.HasTerminal && length(Velocity()) > zone.TerminalVelocity)
		{
			Velocity() = SafeNormal(Velocity()) * zone.TerminalVelocity;
			newVelocity = Velocity();
		}
		vec3 delta = (newVelocity + zone.Velocity * 25.0f * deltaTime) * remaining;
		CollisionHit hit = MoveWithCollision(delta);
		ConsumeTime(remaining, hit);
		if (!Blocked(hit))
			continue;
		if (!dynamic_cast<UPawn*>(hit.Actor))
			NotifyHitWall(hit);
		// Tested before the landing, so an actor does not land while bBounce is set. The delta is
		// mirrored: (10, 0, -10) off a level floor becomes (10, 0, 10).
		if (bBounce())
		{
			MoveWithCollision(delta - hit.Normal * 2.0f * dot(delta, hit.Normal));
			continue;
		}
		if (hit.Normal.z >= 0.7071f)
		{
			NotifyLanded(hit.Actor, hit.Normal);
			return;
		}
		vec3 slide = Slide(delta, hit, true);
		if (dot(slide, delta) < 0.0f)
		{
			UpdateVelocityFromMove(deltaTime);
			return;
		}
		hit = MoveWithCollision(slide);
		if (Blocked(hit) && hit.Normal.z > 0.7071f)
		{
			NotifyLanded(hit.Actor, hit.Normal);
			return;
		}
		if (!bBounce())
			UpdateVelocityFromMove(deltaTime);
		// One slide ends the sub-step; only a bounce goes round the loop again.
		return;
	}
}

void UActor::PhysSwimming(float deltaTime)
{
	UPawn* pawn = BeginPhysicsStep();
	if (!pawn)
		return;
	bool player = IsPlayer(this);
	ZoneValues zone = ZoneOf(this);
	float maxSpeed = player ? pawn->WaterSpeed() : pawn->WaterSpeed() * pawn->DesiredSpeed();
	CalcVelocity(deltaTime, 0.3f * pawn->AccelRate(), zone.FluidFriction, maxSpeed);

	// In the buoyancy term below, a Buoyancy equal to Mass cancels gravity and a larger one lifts
	// the swimmer; 90 against a Mass of 100 leaves a tenth of gravity.
	vec3 moveVelocity = Velocity() + zone.Velocity * 25.0f * deltaTime;
	// Buoyancy moves the swimmer; Velocity gets it through the velocity update.
	if (Mass() > 0.0f)
		moveVelocity.z += (1.0f - Buoyancy() / Mass()) * zone.Gravity.z * deltaTime;
	float up = zone.Gravity.z > 0.0f ? -1.0f : 1.0f;
	vec3 stepUp(0.0f, 0.0f, up * pawn->MaxStepHeight());

	if (dot(moveVelocity, moveVelocity) != 0.0f)
	{
		float remaining = deltaTime;
		for (int iteration = 0; iteration < 5 && remaining > 0.0f; iteration++)
		{
			if (PhysicsInterrupted(PhysicsMode::Swimming))
				break;
			vec3 delta = moveVelocity * remaining;
			CollisionHit hit = MoveWithCollision(delta);
			ConsumeTime(remaining, hit);
			delta = moveVelocity * remaining;
			if (!Blocked(hit))
				continue;
			if (UActor* decoration = PushedDecoration(this, hit, delta))
			{
				bJustTeleported() = true;
				Velocity() = Mass() > 0.0f ? Velocity() * (Mass() / (Mass() + decoration->Mass())) : vec3();
				NotifyHitWall(hit);
				break;
			}
			NotifyHitWall(hit);
			MoveWithCollision(stepUp);
			// The zone is read again after the rise. If the raised pawn is still in water, it is
			// lowered and slides along the wall instead.
			if (!ZoneOf(this).Water)
			{
				// Climbing out of the water.
				MoveWithCollision(delta);
				bJustTeleported() = true;
				if (InPhysics(PhysicsMode::Swimming))
					SetPhysics(PhysicsMode::Falling);
				break;
			}
			MoveWithCollision(-stepUp);
			vec3 slide = Slide(delta, hit, false);
			if (dot(slide, delta) < 0.0f)
				break;
			hit = MoveWithCollision(slide);
			ConsumeTime(remaining, hit);
			if (Blocked(hit))
				NotifyHitWall(hit);
		}
	}
	UpdateVelocityFromMove(deltaTime);
	if (!ZoneOf(this).Water && InPhysics(PhysicsMode::Swimming))
		SetPhysics(PhysicsMode::Falling);
}

void UActor::PhysFlying(float deltaTime)
{
	UPawn* pawn = BeginPhysicsStep();
	if (!pawn)
		return;
	bool player = IsPlayer(this);
	ZoneValues zone = ZoneOf(this);
	float maxSpeed = player ? pawn->AirSpeed() : pawn->AirSpeed() * pawn->DesiredSpeed();
	CalcVelocity(deltaTime, pawn->AccelRate(), zone.FluidFriction, maxSpeed);

	vec3 moveVelocity = Velocity() + zone.Velocity * 25.0f * deltaTime;
	MoveAndSlide(moveVelocity, deltaTime, PhysicsMode::Flying);
	UpdateVelocityFromMove(deltaTime);
	// The climb or descent has already been made by the move; clearing this keeps vertical speed
	// from building up over the steps.
	Velocity().z = 0.0f;
}
