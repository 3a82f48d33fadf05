// A pawn's senses: sight with and without a field of view, aiming at targets, hearing, the noises actors
// make for their instigators, and whether a pawn near an actor looks at it.

#include "UObject/World/UPawn.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "VM/CallEvent.h"

#include <cmath>

namespace
{
	int32_t EngineVersion()
	{
		return GameLaunchInfo::Running().EngineVersion;
	}

	vec3 EyePoint(UPawn* pawn)
	{
		return pawn->Location() + vec3(0.0f, 0.0f, pawn->BaseEyeHeight());
	}

	// A clear line from the eye to the other's centre, else to its top, else to its bottom.
	bool SeesAnyPoint(UPawn* viewer, UActor* other)
	{
		vec3 eye = EyePoint(viewer);
		vec3 centre = other->Location();
		vec3 half(0.0f, 0.0f, 0.5f * other->CollisionHeight());
		return viewer->FastTrace(centre, eye) || viewer->FastTrace(centre + half, eye) || viewer->FastTrace(centre - half, eye);
	}

	bool IsTeamGame(UActor* actor)
	{
		ULevelInfo* info = actor->Level();
		UGameInfo* game = info ? info->Game().Get() : nullptr;
		return game && game->BoolValue(PropOffsets_GameInfo.bTeamGame);
	}

	uint8_t TeamOf(UPlayerReplicationInfo* info)
	{
		return info->Value<uint8_t>(PropOffsets_PlayerReplicationInfo.Team);
	}

	float& PawnFloat(UPawn* pawn, const PropertyDataOffset& offset)
	{
		return pawn->Value<float>(offset);
	}

	vec3& PawnVector(UPawn* pawn, const PropertyDataOffset& offset)
	{
		return pawn->Value<vec3>(offset);
	}

	// Read as an object: a script may have put any actor there.
	UObject* InstigatorObject(UActor* actor)
	{
		return actor->Value<UObject*>(PropOffsets_Actor.Instigator);
	}

	float DistanceSquared(const vec3& a, const vec3& b)
	{
		vec3 d = a - b;
		return dot(d, d);
	}

	// One of a pawn's two noise slots: where, when and how loud its last noises were.
	struct NoiseSlot
	{
		const PropertyDataOffset& Spot;
		const PropertyDataOffset& Time;
		const PropertyDataOffset& Loudness;
	};

	const NoiseSlot NoiseSlots[2] = {
		{ PropOffsets_Pawn.noise1spot, PropOffsets_Pawn.noise1time, PropOffsets_Pawn.noise1loudness },
		{ PropOffsets_Pawn.noise2spot, PropOffsets_Pawn.noise2time, PropOffsets_Pawn.noise2loudness },
	};

	void Record(UPawn* pawn, const NoiseSlot& slot, float now, const vec3& spot, float loudness)
	{
		PawnFloat(pawn, slot.Time) = now;
		PawnVector(pawn, slot.Spot) = spot;
		PawnFloat(pawn, slot.Loudness) = loudness;
	}
}

bool UPawn::CanSee(UActor* other)
{
	if (!other)
		return false;
	vec3 delta = other->Location() - EyePoint(this);
	float distance = length(delta);
	if (distance > SightRadius())
		return false;
	vec3 direction = distance <= 1.1920929e-7f ? vec3() : delta / distance;
	if (PeripheralVision() > dot(direction, GetRotatorAxes(Rotation()).X))
		return false;
	return SeesAnyPoint(this, other);
}

bool UPawn::LineOfSightTo(UActor* other, bool flag)
{
	if (!other)
		return false;
	// The Unreal 227 builds let a pawn be kept from seeing anything (2) or anything but players (0).
	if (IsUnreal227(GameLaunchInfo::Running()))
	{
		uint8_t type = Value<uint8_t>(PropOffsets_Pawn.SightCheckType);
		if (type == 2)
			return false;
		if (type == 0 && !UObject::Cast<UPawn>(other)->bIsPlayer())
			return false;
	}
	if (!flag && length(other->Location() - Location()) > SightRadius())
		return false;
	return SeesAnyPoint(this, other);
}

bool UPawn::CheckTarget(UActor* target, float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart)
{
	vec3 d = target->Location() - projStart;
	float along = dot(fireDir, d);
	if (along < 0.0f)
		return false;
	float distance = length(d);
	if (distance == 0.0f || distance > 2500.0f)
		return false;
	// An equal aim qualifies, so that of equally aimed targets the later one wins.
	float aim = along / distance;
	if (bestAim > aim)
		return false;
	if (!LineOfSightTo(target, false))
		return false;
	bestAim = aim;
	bestDist = distance;
	return true;
}

UPawn* UPawn::PickTarget(float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart)
{
	bool newer = EngineVersion() >= 220;
	UPlayerReplicationInfo* ownInfo = newer ? PlayerReplicationInfo().Get() : nullptr;
	bool teamGame = ownInfo && IsTeamGame(this);
	UPawn* picked = nullptr;
	for (PawnChainWalk walk(this); UPawn* pawn = walk.Pawn(); walk.Next())
	{
		if (pawn == this || pawn->Health() <= 0)
			continue;
		if (teamGame)
		{
			UPlayerReplicationInfo* info = pawn->PlayerReplicationInfo();
			if (info && TeamOf(info) == TeamOf(ownInfo))
				continue;
		}
		if (CheckTarget(pawn, bestAim, bestDist, fireDir, projStart))
			picked = pawn;
	}
	return picked;
}

UActor* UPawn::PickAnyTarget(float& bestAim, float& bestDist, const vec3& fireDir, const vec3& projStart)
{
	ULevel* level = XLevel();
	if (!level)
		return nullptr;
	UActor* picked = nullptr;
	// By index: a check raises no event, but the list must not be held across one.
	for (size_t i = 0; i < level->Actors.size(); i++)
	{
		UActor* actor = level->Actors[i];
		if (!actor || actor == this || dynamic_cast<UPawn*>(actor) || !actor->bProjTarget())
			continue;
		if (CheckTarget(actor, bestAim, bestDist, fireDir, projStart))
			picked = actor;
	}
	return picked;
}

bool UPawn::CanHearNoise(UActor* noiseMaker, float loudness)
{
	UPawn* instigator = dynamic_cast<UPawn*>(InstigatorObject(noiseMaker));
	if (!instigator)
		return false;
	UPawn* instigatorEnemy = instigator->Enemy();
	if (instigator->bIsPlayer() || (instigatorEnemy && instigatorEnemy->bIsPlayer()))
	{
		// Players do not hear the noises of players or of those who fight them.
		if (dynamic_cast<UPlayerPawn*>(this))
			return false;
	}
	else if (!IsA(noiseMaker->GetClassName()) && !noiseMaker->IsA(GetClassName()))
		return false;

	float distanceSquared = DistanceSquared(Location(), noiseMaker->Location());
	float reachSquared = loudness * loudness * 16000000.0f;
	auto clearLine = [&]() { return noiseMaker->FastTrace(Location(), noiseMaker->Location()); };

	// Team-mates in a team game hear each other within the reach, whatever their alertness.
	if (bIsPlayer() && IsTeamGame(this) && instigator->bIsPlayer())
	{
		UPlayerReplicationInfo* own = PlayerReplicationInfo();
		UPlayerReplicationInfo* theirs = instigator->PlayerReplicationInfo();
		if (EngineVersion() < 220 || (own && theirs && TeamOf(own) == TeamOf(theirs)))
			return distanceSquared <= reachSquared && clearLine();
	}

	if (distanceSquared > reachSquared)
		return false;
	float ratio = 1200000.0f / distanceSquared;
	float alertness = PawnFloat(this, PropOffsets_Pawn.Alertness);
	float& stimulus = PawnFloat(this, PropOffsets_Pawn.Stimulus);
	if (ratio > 2.0f)
		stimulus = 0.5f * alertness + 2.0f * loudness;
	else
		stimulus = std::min(ratio, 0.5f) * alertness + loudness * ratio;
	if (HearingThreshold() > stimulus)
		return false;
	return clearLine();
}

void UActor::MakeNoise(float loudness)
{
	UPawn* instigator = UObject::Cast<UPawn>(InstigatorObject(this));
	ULevelInfo* info = Level();
	if (!instigator || !info || info->NetMode() == 3)
		return;
	float now = info->TimeSeconds();
	vec3 spot = Location();

	// A noise that repeats a recent, about as loud one from the same spot is not made again.
	for (const NoiseSlot& slot : NoiseSlots)
	{
		if (PawnFloat(instigator, slot.Time) > now - 0.2f && DistanceSquared(PawnVector(instigator, slot.Spot), spot) < 2500.0f &&
			PawnFloat(instigator, slot.Loudness) >= 0.9f * loudness)
			return;
	}

	// An old slot first, else the slot of a noise from the same spot, else the second slot if this one is louder.
	if (PawnFloat(instigator, NoiseSlots[0].Time) < now - 0.18f)
		Record(instigator, NoiseSlots[0], now, spot, loudness);
	else if (PawnFloat(instigator, NoiseSlots[1].Time) < now - 0.18f)
		Record(instigator, NoiseSlots[1], now, spot, loudness);
	else if (DistanceSquared(PawnVector(instigator, NoiseSlots[0].Spot), spot) < 2500.0f)
		Record(instigator, NoiseSlots[0], now, spot, loudness);
	else if (loudness >= PawnFloat(instigator, NoiseSlots[1].Loudness))
		Record(instigator, NoiseSlots[1], now, spot, loudness);

	for (PawnChainWalk walk(this); UPawn* pawn = walk.Pawn(); walk.Next())
	{
		if (pawn != instigator && pawn->CanHearNoise(this, loudness))
		{
			ExpressionValue args[2] = { ExpressionValue::FloatValue(loudness), ExpressionValue::ObjectValue(this) };
			CallEvent(pawn, EventName::HearNoise, ArrayView<ExpressionValue>(args, 2));
		}
	}
}

bool UActor::PlayerCanSeeMe()
{
	for (PawnChainWalk walk(this); UPawn* pawn = walk.Pawn(); walk.Next())
	{
		if (pawn == this)
			continue;
		vec3 delta = Location() - pawn->Location();
		float distanceSquared = dot(delta, delta);
		if (distanceSquared > 250000.0f)
			continue;
		// Outside the 75-degree half-angle cone around the view, unless the pawn looks from behind.
		if (!pawn->bBehindView() && dot(delta, GetRotatorAxes(pawn->ViewRotation()).X) < 0.25881904f * std::sqrt(distanceSquared))
			continue;
		if (pawn->FastTrace(Location(), EyePoint(pawn)))
			return true;
	}
	return false;
}
