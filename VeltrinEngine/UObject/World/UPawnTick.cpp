// One frame of a pawn: its AI clock around the actor tick, its rotation step, and the player pawn's tick.

#include "UObject/World/UPawn.h"

#include "Utils/GameLaunchInfo.h"
#include "Utils/NativeRandom.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPlayer.h"
#include "VM/CallEvent.h"
#include "VM/Frame.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
	void RaiseWithTime(UObject* receiver, EventName event, float deltaTime)
	{
		ExpressionValue args[1] = { ExpressionValue::FloatValue(deltaTime) };
		CallEvent(receiver, event, ArrayView<ExpressionValue>(args, 1));
	}

	int32_t EngineVersion()
	{
		return GameLaunchInfo::Running().EngineVersion;
	}

	// A countdown that a script starts with a positive value: it raises its event when it runs out, and
	// stays at 0 (off) afterwards.
	void CountDown(float& time, float deltaTime, UObject* receiver, EventName event)
	{
		if (!(time > 0.0f))
			return;
		time -= deltaTime;
		if (time > 0.0f)
			return;
		time = 0.0f;
		CallEvent(receiver, event);
	}

	int32_t Low16(int32_t component)
	{
		return int32_t(uint32_t(component) & 0xFFFF);
	}

	bool SameRotation(const Rotator& a, const Rotator& b)
	{
		return Low16(a.Pitch) == Low16(b.Pitch) && Low16(a.Yaw) == Low16(b.Yaw) && Low16(a.Roll) == Low16(b.Roll);
	}
}

PawnChainWalk::PawnChainWalk(UActor* actor)
{
	ULevelInfo* info = actor->Level();
	if (!info)
		return;
	ULevel* level = actor->XLevel();
	StepsLeft = level ? level->Actors.size() + 1 : 65536;
	Current = info->PawnList();
}

void PawnChainWalk::Next()
{
	if (!Current)
		return;
	Current = --StepsLeft > 0 ? Current->nextPawn().Get() : nullptr;
}

void UPawn::Tick(float deltaTime)
{
	MoveTimer() -= deltaTime;
	// Held for the step: the state code may give the pawn a new frame.
	if (std::shared_ptr<Frame> frame = StateFrame)
		LatentMoveStep(*frame);

	UActor::Tick(deltaTime);
	// A pawn destroyed in its tick has no AI left to run.
	if (bDeleteMe())
		return;

	if (bIsPlayer() && Role() > 2)
	{
		if (EngineVersion() >= 400 && !bViewTarget())
			ViewRotation() = Rotation();
		else
			RaiseWithTime(this, EventName::UpdateEyeHeight, deltaTime);
	}

	// A plain copy: the weapon rides along without a move, a touch or a collision hash update.
	if (UActor* weapon = ObjectValue<UActor>(PropOffsets_Pawn.Weapon))
	{
		weapon->Location() = Location();
		weapon->UpdateZone();
	}

	if (Role() != 4)
		return;
	CountDown(Value<float>(PropOffsets_Pawn.PainTime), deltaTime, this, EventName::PainTimer);
	CountDown(Value<float>(PropOffsets_Pawn.SpeechTime), deltaTime, this, EventName::SpeechTimer);
	if (EngineVersion() >= 436 && bAdvancedTactics())
		RaiseWithTime(this, EventName::UpdateTactics, deltaTime);
	CheckSight(deltaTime);
}

// Every 0.2 to 0.4 seconds: SeePlayer for each living pawn in sight that is not the enemy, then the enemy's
// last seen place or EnemyNotVisible. The counter keeps its overshoot, so after a long frame the check runs
// on several ticks in a row.
void UPawn::CheckSight(float deltaTime)
{
	float& counter = Value<float>(PropOffsets_Pawn.SightCounter);
	counter -= deltaTime;
	if (counter > 0.0f)
		return;
	double r = double(NativeRandom::Next()) / 2147483648.0;
	counter += float(0.4 - 0.2 * r);

	if (IsProbeEnabled(EventName::SeePlayer))
	{
		for (PawnChainWalk walk(this); UPawn* pawn = walk.Pawn(); walk.Next())
		{
			if (pawn != this && pawn != Enemy() && pawn->Health() > 0 && CanSee(pawn))
			{
				ExpressionValue args[1] = { ExpressionValue::ObjectValue(pawn) };
				CallEvent(this, EventName::SeePlayer, ArrayView<ExpressionValue>(args, 1));
			}
		}
	}

	UPawn* enemy = Enemy();
	if (!enemy)
		return;
	if (CanSee(enemy))
	{
		Value<vec3>(PropOffsets_Pawn.LastSeenPos) = enemy->Location();
		Value<vec3>(PropOffsets_Pawn.LastSeeingPos) = Location();
		if (EngineVersion() >= 220)
		{
			ULevelInfo* info = Level();
			Value<float>(PropOffsets_Pawn.LastSeenTime) = info ? info->TimeSeconds() : 0.0f;
		}
	}
	else if (IsProbeEnabled(EventName::EnemyNotVisible))
		CallEvent(this, EventName::EnemyNotVisible);
}

void UPawn::UpdateRotation(float deltaTime)
{
	if (InPhysics(PhysicsMode::Spider))
		return;
	bRotateToDesired() = true;
	bFixedRotationDir() = false;
	Rotator rotation = Rotation();
	Rotator desired = DesiredRotation();
	if (SameRotation(rotation, desired))
		return;

	if (Low16(rotation.Yaw) != Low16(desired.Yaw))
	{
		// No turn is longer than a whole one, however large the rate or the frame.
		float step = std::fabs(float(RotationRate().Yaw) * deltaTime);
		rotation.Yaw = TurnComponentShortWay(rotation.Yaw, desired.Yaw, step < 65536.0f ? int32_t(step) : 65536);
	}
	// The pitch jumps to the desired one, but no further from level than the pitch rate.
	if (Low16(rotation.Pitch) != Low16(desired.Pitch))
	{
		int32_t pitch = Low16(desired.Pitch);
		int32_t limit = RotationRate().Pitch;
		rotation.Pitch = pitch >= 32768 ? std::max(pitch, 65536 - limit) : std::min(pitch, limit);
	}
	Rotation() = rotation;
	if (SameRotation(rotation, desired))
		CallEvent(this, EventName::EndedRotation);
}

bool UPlayerPawn::IsControlled()
{
	return Role() > 1 && Player() && !dynamic_cast<UCamera*>(this);
}

void UPlayerPawn::Tick(float deltaTime)
{
	UPawn::Tick(deltaTime);
	if (!bDeleteMe() && IsControlled())
	{
		RaiseWithTime(this, EventName::PlayerInput, deltaTime);
		RaiseWithTime(this, EventName::PlayerTick, deltaTime);
	}
	aForward() = 0.0f;
	aTurn() = 0.0f;
	aLookUp() = 0.0f;
}

void UPlayerPawn::TickWhilePaused(float deltaTime)
{
	if (IsControlled())
		RaiseWithTime(this, EventName::PlayerInput, deltaTime);
}
