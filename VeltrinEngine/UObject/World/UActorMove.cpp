// Moving actors through the level: the swept move with its blocking, carrying, encroaching, bumping and
// touching, placing and turning, the composite moves of the physics modes, and collision changes.

#include "UObject/World/UActor.h"

#include "Collision/CollisionHash.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/Level/ULevel.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UProjectile.h"
#include "Utils/Exception.h"
#include "VM/CallEvent.h"

#include <algorithm>
#include <cmath>

namespace
{
	// The actors whose riders are being carried or turned, innermost last. Base chains that a map stores as
	// a loop would otherwise carry one another for ever; an actor met again is not carried a second time.
	Array<UActor*> CarryStack;

	struct CarryScope
	{
		explicit CarryScope(UActor* actor) { CarryStack.push_back(actor); }
		~CarryScope() { CarryStack.pop_back(); }
		CarryScope(const CarryScope&) = delete;
		CarryScope& operator=(const CarryScope&) = delete;
	};

	bool BeingCarried(UActor* actor)
	{
		return std::find(CarryStack.begin(), CarryStack.end(), actor) != CarryStack.end();
	}

	// Runs visit on each rider of actor by position. A visit that changes the list (a rider left it) leaves
	// another actor at the same position, which is then visited in turn.
	template<typename Visit>
	void ForEachRider(UActor* actor, Visit&& visit)
	{
		CarryScope scope(actor);
		for (size_t i = 0; i < actor->BasedActors.size();)
		{
			UActor* rider = actor->BasedActors[i];
			if (rider && !BeingCarried(rider))
				visit(rider);
			if (i < actor->BasedActors.size() && actor->BasedActors[i] != rider)
				continue;
			i++;
		}
	}

	CollisionHit RefusedMove()
	{
		CollisionHit hit;
		hit.Time = 0.0f;
		return hit;
	}

	bool PlayerLike(UActor* actor)
	{
		return dynamic_cast<UPlayerPawn*>(actor) || dynamic_cast<UProjectile*>(actor);
	}

	bool EitherBasedOnOther(UActor* a, UActor* b)
	{
		return UActor::IsBasedOn(a, b) || UActor::IsBasedOn(b, a);
	}

	// The answer of EncroachingOn or EncroachedBy: an event that was not delivered counts as false.
	bool EncroachAnswer(UActor* receiver, EventName event, UActor* other)
	{
		ExpressionValue args[1] = { ExpressionValue::ObjectValue(other) };
		ExpressionValue answer = CallEvent(receiver, event, ArrayView<ExpressionValue>(args, 1));
		if (answer.GetType() == ExpressionValueType::Nothing)
			return false;
		if (answer.GetType() != ExpressionValueType::Bool)
			Exception::Throw("Not a bool value");
		return answer.ToBool();
	}

	void RaiseBump(UActor* receiver, UActor* other)
	{
		ExpressionValue args[1] = { ExpressionValue::ObjectValue(other) };
		CallEvent(receiver, EventName::Bump, ArrayView<ExpressionValue>(args, 1));
	}

	// Re-lists the actor in its level's hash around a change of place or collision. An actor being destroyed
	// has left the hash for good: listing it again would leave the hash pointing at it once it is gone.
	template<typename Change>
	void Relist(UActor* actor, Change&& change)
	{
		ULevel* level = actor->XLevel();
		if (level)
			level->Hash.RemoveActor(actor);
		change();
		if (level && !actor->bDeleteMe())
			level->Hash.AddActor(actor);
	}

	// A hit on the level's geometry names its LevelInfo.
	bool IsWorldHit(UActor* actor, const CollisionHit& hit)
	{
		ULevel* level = actor->XLevel();
		return hit.Actor && (hit.Actor == actor->Level() || (level && hit.Actor == level->Hash.LevelInfo));
	}

	// Ends the touches of actors that no longer overlap this one.
	void UntouchParted(UActor* actor)
	{
		for (size_t i = 0; i < actor->TouchingCount(); i++)
		{
			UActor* other = actor->TouchingEntry(i);
			if (other && !actor->IsOverlapping(other))
				actor->EndTouch(other);
		}
	}

	// The first hit of the trace that stops the actor: the world, or an actor it forms a blocking pair with
	// that does not ride on it (nor, without basesBlock, carry it).
	CollisionHit FirstBlocking(UActor* actor, const TraceHitList& hits, bool basesBlock)
	{
		if (!actor->bCollideWorld() && !actor->bBlockActors() && !actor->bBlockPlayers())
			return CollisionHit();
		for (const CollisionHit& hit : hits)
		{
			if (!hit.Actor)
				continue;
			if (IsWorldHit(actor, hit))
				return hit;
			if (UActor::BlocksEachOther(actor, hit.Actor) && !UActor::IsBasedOn(actor, hit.Actor) && (basesBlock || !UActor::IsBasedOn(hit.Actor, actor)))
				return hit;
		}
		return CollisionHit();
	}

	// A mover's encroachment: true when a handler pushed it back to where it came from.
	bool Encroach(UActor* mover, const vec3& oldLocation)
	{
		ULevel* level = mover->XLevel();
		if (!level)
			return false;
		Array<UActor*> encroached = level->Hash.EncroachingActors(mover);
		for (UActor* other : encroached)
		{
			if (other == mover || other->Brush() || !UActor::BlocksEachOther(mover, other))
				continue;
			if (EncroachAnswer(mover, EventName::EncroachingOn, other))
			{
				Relist(mover, [&] { mover->Location() = oldLocation; });
				return true;
			}
		}
		for (UActor* other : encroached)
		{
			if (other != mover && UActor::BlocksEachOther(mover, other))
				EncroachAnswer(other, EventName::EncroachedBy, mover);
		}
		return false;
	}
}

bool UActor::BlocksEachOther(UActor* a, UActor* b)
{
	if (PlayerLike(a) || PlayerLike(b))
		return a->bBlockPlayers() && b->bBlockPlayers();
	return a->bBlockActors() && b->bBlockActors();
}

CollisionHit UActor::MoveWithCollision(UActor* actor, const vec3& delta, bool test, bool basesBlock)
{
	if (actor->bStatic() || !actor->bMovable())
		return RefusedMove();
	if (dot(delta, delta) < 1e-8f)
		return CollisionHit();

	ULevel* level = actor->XLevel();
	TraceHitList hits;
	// A mover is not traced: what it pushes into is found by encroachment.
	if (!actor->Brush() && level)
	{
		vec3 start = actor->Location();
		hits = level->Hash.Trace(start, start + delta, actor->bCollideActors(), actor->bCollideWorld(), actor->CollisionHeight(),
			actor->CollisionRadius(), false);
	}
	CollisionHit blocking = FirstBlocking(actor, hits, basesBlock);
	if (test)
		return blocking;

	vec3 move = delta * blocking.Time;
	vec3 oldLocation = actor->Location();
	Relist(actor, [&] { actor->Location() = actor->Location() + move; });

	ForEachRider(actor, [&](UActor* rider) { MoveWithCollision(rider, move, false, false); });

	if (actor->Brush() && (actor->bBlockPlayers() || actor->bBlockActors() || actor->bCollideActors()))
	{
		// Pushed back: the riders stay where the carry put them.
		if (Encroach(actor, oldLocation))
			return RefusedMove();
	}

	if (UActor* hitActor = blocking.Actor; hitActor && !IsWorldHit(actor, blocking) && !IsBasedOn(hitActor, actor))
	{
		RaiseBump(hitActor, actor);
		RaiseBump(actor, hitActor);
	}

	// What was passed before the blocking hit is touched; the blocking hit and what lies at or behind it is not.
	for (const CollisionHit& hit : hits)
	{
		if (hit.Time >= blocking.Time)
			break;
		UActor* other = hit.Actor;
		if (!other || IsWorldHit(actor, hit) || EitherBasedOnOther(actor, other))
			continue;
		if (!actor->bCollideActors() || !other->bCollideActors() || BlocksEachOther(actor, other))
			continue;
		actor->BeginTouch(other);
	}

	UntouchParted(actor);
	actor->UpdateZone();
	return blocking;
}

bool UActor::SetLocation(const vec3& newLocation)
{
	vec3 spot;
	if (!FindPlacementSpot(bCollideWorld() || bCollideWhenPlacing(), newLocation, CollisionRadius(), CollisionHeight(), spot))
		return false;
	Relist(this, [&] { Location() = spot; });

	ULevel* level = XLevel();
	if (!level || !Level() || !Level()->bBegunPlay())
		return true;
	// Placed, not moved: what it now overlaps is touched, blocking or not.
	for (UActor* other : level->Hash.CylinderOverlaps(Location(), CollisionHeight(), CollisionRadius()))
	{
		if (other == this || EitherBasedOnOther(this, other))
			continue;
		if (bCollideActors() && other->bCollideActors())
			BeginTouch(other);
	}
	UntouchParted(this);
	return true;
}

bool UActor::SetRotation(const Rotator& newRotation)
{
	// Differences wrap as 32-bit integers do.
	const Rotator& old = Rotation();
	Rotator delta(int32_t(uint32_t(newRotation.Pitch) - uint32_t(old.Pitch)), int32_t(uint32_t(newRotation.Yaw) - uint32_t(old.Yaw)),
		int32_t(uint32_t(newRotation.Roll) - uint32_t(old.Roll)));
	Rotation() = newRotation;
	RotateBasedActors(delta);
	return true;
}

void UActor::RotateBasedActors(const Rotator& rotationDelta)
{
	// Only a turn about the vertical axis moves riders; pitch and roll of a base never do.
	uint32_t yaw = uint32_t(rotationDelta.Yaw) & 0xFFFF;
	if (yaw == 0)
		return;
	double angle = double(yaw) * 2.0 * 3.14159265358979323846 / 65536.0;
	float c = float(std::cos(angle)), s = float(std::sin(angle));
	vec3 centre = Location();
	ForEachRider(this, [&](UActor* rider) {
		vec3 rel = rider->Location() - centre;
		vec3 turned(rel.x * c - rel.y * s, rel.x * s + rel.y * c, rel.z);
		MoveWithCollision(rider, centre + turned - rider->Location(), false, false);
		const Rotator& r = rider->Rotation();
		rider->SetRotation(Rotator(int32_t(uint32_t(r.Pitch) + uint32_t(rotationDelta.Pitch)), int32_t(uint32_t(r.Yaw) + uint32_t(rotationDelta.Yaw)),
			int32_t(uint32_t(r.Roll) + uint32_t(rotationDelta.Roll))));
		if (UPawn* pawn = dynamic_cast<UPawn*>(rider))
			pawn->ViewRotation().Yaw = int32_t(uint32_t(pawn->ViewRotation().Yaw) + uint32_t(rotationDelta.Yaw));
	});
}

CollisionHit UActor::MoveSmoothWithCollision(const vec3& delta)
{
	CollisionHit hit = MoveWithCollision(delta, false, true);
	if (hit.Time == 1.0f)
		return hit;
	vec3 slide = (delta - hit.Normal * dot(hit.Normal, delta)) * (1.0f - hit.Time);
	if (dot(slide, delta) >= 0.0f)
		return MoveWithCollision(slide, false, true);
	return hit;
}

bool UActor::TryMove(const vec3& delta)
{
	CollisionHit probe = MoveWithCollision(delta, true, true);
	// Nothing under the delta, or too steep to stand on.
	if (probe.Time == 1.0f || probe.Normal.z < 0.7071f)
		return false;
	CollisionHit hit = MoveWithCollision(delta, false, true);
	if (hit.Time != 1.0f)
		SetBase(hit.Actor, true);
	return true;
}

void UActor::SetCollision(bool collideActors, bool blockActors, bool blockPlayers)
{
	Relist(this, [&] {
		bCollideActors() = collideActors;
		bBlockActors() = blockActors;
		bBlockPlayers() = blockPlayers;
	});
}

bool UActor::SetCollisionSize(float radius, float height)
{
	Relist(this, [&] {
		CollisionRadius() = radius;
		CollisionHeight() = height;
	});
	return true;
}

bool UActor::Move(const vec3& delta)
{
	return MoveWithCollision(delta, false, true).Time == 1.0f;
}

bool UActor::MoveSmooth(const vec3& delta)
{
	return MoveSmoothWithCollision(delta).Time != 1.0f;
}
