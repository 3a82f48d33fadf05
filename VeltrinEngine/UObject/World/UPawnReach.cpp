// Whether a pawn could get from where it stands to an actor or a point: a line of sight, room for its
// cylinder at the goal and, per physics mode, a walk or flight of test moves toward it.

#include "UObject/World/PawnPaths.h"

#include "Collision/TraceHitList.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UInventory.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UNavigationPoint.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UZoneInfo.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
	// Puts the pawn back where the test found it on every way out, a raised error included.
	class LocationRestore
	{
	public:
		explicit LocationRestore(UActor* actor) : Actor(actor), Saved(actor->Location()) {}
		~LocationRestore() { Actor->Location() = Saved; }
		LocationRestore(const LocationRestore&) = delete;
		LocationRestore& operator=(const LocationRestore&) = delete;

	private:
		UActor* Actor;
		vec3 Saved;
	};

	PawnTestMove& ReplacedTestMove()
	{
		static PawnTestMove move;
		return move;
	}

	// A test move of the pawn's cylinder: nothing moves and nothing is raised; the caller advances Location
	// by the free part itself.
	CollisionHit TestMove(UPawn* pawn, const vec3& delta)
	{
		const PawnTestMove& replaced = ReplacedTestMove();
		return replaced ? replaced(pawn, delta) : WorldTestMove(pawn, delta);
	}

	void Advance(UPawn* pawn, const vec3& delta, float time)
	{
		pawn->Location() += delta * time;
	}

	float SquaredLength(const vec3& v)
	{
		return v.x * v.x + v.y * v.y + v.z * v.z;
	}

	float Dot(const vec3& a, const vec3& b)
	{
		return a.x * b.x + a.y * b.y + a.z * b.z;
	}

	// +1 when the pawn's zone pulls down (or not at all), -1 when it pulls up; G times Z is "up".
	float GravitySign(UPawn* pawn)
	{
		UZoneInfo* zone = pawn->Region().Zone;
		return zone && zone->ZoneGravity().z > 0.0f ? -1.0f : 1.0f;
	}

	NameString ReducedDamageType(UPawn* pawn)
	{
		return pawn->Value<NameString>(PropOffsets_Pawn.ReducedDamageType);
	}

	// A zone that hurts the pawn: a pain zone whose damage the pawn does not shrug off.
	bool HurtsPawn(UPawn* pawn, UZoneInfo* zone)
	{
		return zone && zone->bPainZone() && !(zone->DamageType() == ReducedDamageType(pawn));
	}

	vec3 EyePoint(UPawn* pawn)
	{
		return pawn->Location() + vec3(0.0f, 0.0f, pawn->BaseEyeHeight());
	}

	bool HasRoomAt(UPawn* pawn, const vec3& location)
	{
		vec3 spot;
		bool check = pawn->bCollideWorld() || pawn->bCollideWhenPlacing();
		return pawn->FindPlacementSpot(check, location, pawn->CollisionRadius(), pawn->CollisionHeight(), spot);
	}

	// Whether some reach entry of the network leads into the node and is wide, tall and open enough for the pawn.
	bool HasReachInto(UPawn* pawn, UNavigationPoint* node)
	{
		ULevel* level = pawn->XLevel();
		if (!level)
			return false;
		for (NavigationWalk walk(pawn); walk.Node(); walk.Next())
		{
			for (const PropertyDataOffset* list : { &PropOffsets_NavigationPoint.Paths, &PropOffsets_NavigationPoint.PrunedPaths })
			{
				for (const ReachSpec* reach : NodeReaches(walk.Node(), *list, level))
				{
					if (reach->End == node && pawn->CollisionRadius() <= float(reach->ValueA) && pawn->CollisionHeight() <= float(reach->ValueB) &&
						reach->FlagByte == 0 && (!NavPoint::PlayerOnly(node) || pawn->bIsPlayer()))
						return true;
				}
			}
		}
		return false;
	}
}

// Actors riding on the pawn do not block its test moves.
CollisionHit WorldTestMove(UPawn* pawn, const vec3& delta)
{
	return UActor::MoveWithCollision(pawn, delta, true, false);
}

PawnTestMove SetPawnTestMove(PawnTestMove move)
{
	PawnTestMove previous = std::move(ReplacedTestMove());
	ReplacedTestMove() = std::move(move);
	return previous;
}

bool UPawn::ActorReachable(UActor* target, bool navAware)
{
	if (!target)
		return false;
	UPawn* targetPawn = UObject::TryCast<UPawn>(target);
	if (!targetPawn && SquaredLength(target->Location() - Location()) > 1000000.0f)
		return false;

	if (navAware && !targetPawn)
	{
		UNavigationPoint* node = UObject::TryCast<UNavigationPoint>(target);
		if (!node)
		{
			if (UInventory* item = UObject::TryCast<UInventory>(target))
				node = UObject::TryCast<UNavigationPoint>(item->Value<UObject*>(PropOffsets_Inventory.myMarker));
		}
		if (node && !HasReachInto(this, node))
			return false;
	}

	UZoneInfo* zone = target->Region().Zone;
	if (HurtsPawn(this, targetPawn ? targetPawn->GetRegionValue(PropOffsets_Pawn.FootRegion).Zone : zone))
		return false;
	if (zone && zone->bWaterZone() && !bCanSwim())
		return false;
	if (!FastTrace(target->Location(), EyePoint(this)))
		return false;
	if (!HasRoomAt(this, target->Location()))
		return false;

	switch (Physics())
	{
	case 1: return WalkReachable(target);
	case 2: return true;
	case 3:
	case 4: return FlyReachable(target);
	case 10: return SpiderReachable(target);
	default:
		LogUnimplemented("ActorReachable called for unsupported physics mode");
		return false;
	}
}

bool UPawn::WalkReachable(UActor* target)
{
	LocationRestore restore(this);
	const float g = GravitySign(this);
	const vec3 up(0.0f, 0.0f, g * MaxStepHeight());
	const vec3 down(0.0f, 0.0f, -2.3f * g * MaxStepHeight());
	const float maxStep = std::max(1.0f, 2.0f * CollisionRadius());
	for (int round = 1; round <= 32; round++)
	{
		vec3 d = target->Location() - Location();
		if (d.x * d.x + d.y * d.y <= 1.0f)
		{
			float dz = target->Location().z - Location().z;
			if ((g > 0.0f && dz < -0.1f) || (g < 0.0f && dz > 0.1f))
			{
				vec3 drop(0.0f, 0.0f, dz);
				Advance(this, drop, TestMove(this, drop).Time);
			}
			return std::fabs(target->Location().z - Location().z) <= CollisionHeight();
		}

		vec3 step(d.x, d.y, 0.0f);
		float length = std::sqrt(step.x * step.x + step.y * step.y);
		if (length > maxStep)
			step = step * (maxStep / length);

		Advance(this, up, TestMove(this, up).Time);
		CollisionHit hit = TestMove(this, step);
		Advance(this, step, hit.Time);
		vec3 moved = step * hit.Time;
		if (hit.Time < 1.0f)
		{
			vec3 rest = step * (1.0f - hit.Time);
			vec3 slide = rest - hit.Normal * Dot(hit.Normal, rest);
			if (Dot(slide, step) < 0.0f)
				return false;
			float slideTime = TestMove(this, slide).Time;
			Advance(this, slide, slideTime);
			moved += slide * slideTime;
		}

		CollisionHit floor = TestMove(this, down);
		if (floor.Time < 1.0f && g * floor.Normal.z >= 0.7071f)
		{
			Advance(this, down, floor.Time);
		}
		else
		{
			vec3 drop(0.0f, 0.0f, -1024.0f * g);
			CollisionHit below = TestMove(this, drop);
			if (below.Time >= 1.0f || g * below.Normal.z < 0.7071f)
				return false;
			Advance(this, drop, below.Time);
		}

		if (SquaredLength(moved) <= 1.0f || round == 32)
			return false;
	}
	return false;
}

bool UPawn::FlyReachable(UActor* target)
{
	LocationRestore restore(this);
	for (int round = 1; round <= 5; round++)
	{
		vec3 d = target->Location() - Location();
		if (SquaredLength(d) <= 1.0f)
			return true;
		CollisionHit hit = TestMove(this, d);
		Advance(this, d, hit.Time);
		vec3 moved = d * hit.Time;
		if (hit.Time < 1.0f)
		{
			vec3 rest = target->Location() - Location();
			vec3 slide = (rest - hit.Normal * Dot(hit.Normal, rest)) * (1.0f - hit.Time);
			if (Dot(slide, rest) < 0.0f)
				return false;
			float slideTime = TestMove(this, slide).Time;
			Advance(this, slide, slideTime);
			moved = slide * slideTime;
		}
		if (SquaredLength(moved) <= 1.0f || round == 5)
			return false;
	}
	return false;
}

bool UPawn::SpiderReachable(UActor*)
{
	LogUnimplemented("ActorReachable called for spider physics mode");
	return false;
}

bool UPawn::PointReachable(const vec3& point)
{
	ULevel* level = XLevel();
	UZoneInfo* pointZone = level && level->Model ? level->Model->FindRegion(point, Level()).Zone : nullptr;
	UZoneInfo* ownZone = Region().Zone;
	if (!(ownZone && ownZone->bWaterZone()) && !bCanSwim() && pointZone && pointZone->bWaterZone())
		return false;
	UZoneInfo* footZone = GetRegionValue(PropOffsets_Pawn.FootRegion).Zone;
	if (!(footZone && footZone->bPainZone()) && HurtsPawn(this, pointZone))
		return false;
	if (!FastTrace(point, EyePoint(this)))
		return false;
	return HasRoomAt(this, point);
}
