// One frame of the actors: the actor tick with its latent actions, state code, physics and timer, and the
// level tick that walks the actor list.

#include "UObject/World/UActor.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/Network/UInternetLink.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "VM/CallEvent.h"
#include "VM/Frame.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
	constexpr int32_t SleepLatentAction = 2;
	constexpr int32_t FinishInterpolationLatentAction = 4;

	bool IsDeusEx()
	{
		return IsDeusEx(GameLaunchInfo::Running());
	}

	ExpressionValue RaiseWithTime(UObject* receiver, EventName event, float deltaTime)
	{
		ExpressionValue args[1] = { ExpressionValue::FloatValue(deltaTime) };
		return CallEvent(receiver, event, ArrayView<ExpressionValue>(args, 1));
	}

	// The pawn of the engine's local player; null before a player has logged in.
	UActor* LocalPlayerPawn()
	{
		UPlayer* player = GetRunningWorld().LocalPlayer;
		return player ? player->Actor().Get() : nullptr;
	}
}

void UActor::Tick(float deltaTime)
{
	if (IsDeusEx())
	{
		// Without a player pawn there is nothing to measure to; the last distance stays.
		if (UActor* pawn = LocalPlayerPawn())
		{
			vec3 d = Location() - pawn->Location();
			DistanceFromPlayer() = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
		}
	}

	UpdateAnimation(deltaTime);
	if (IsDeusEx())
		UpdateBlendAnimation(deltaTime);

	if (Role() > 1 && IsProbeEnabled(EventName::Tick))
		RaiseWithTime(this, EventName::Tick, deltaTime);

	// Held for the whole step: state code may give the object a new frame.
	if (std::shared_ptr<Frame> frame = StateFrame)
	{
		if (frame->LatentState == SleepLatentAction)
		{
			// A NaN left counts as run out.
			float left = SleepTimeLeft - deltaTime;
			SleepTimeLeft = left > 0.0f ? left : 0.0f;
			if (!(left > 0.0f))
				frame->LatentState = Frame::LatentRunnable;
		}
		else if (frame->LatentState == FinishInterpolationLatentAction && !bInterpolating())
			frame->LatentState = Frame::LatentRunnable;
		// A wait that ended above lets the state code go on in this same tick.
		if (Role() > 1 && frame->LatentState == Frame::LatentRunnable)
			frame->Tick();
	}

	TickPhysics(deltaTime);

	if (TimerRate() <= 0.0f)
		return;
	TimerCounter() += deltaTime;
	// Read again before every round: a handler may change the rate or the counter.
	while (TimerRate() > 0.0f && TimerCounter() > TimerRate())
	{
		TimerCounter() -= TimerRate();
		if (!bTimerLoop())
			TimerRate() = 0.0f;
		CallEvent(this, EventName::Timer);
	}
}

void UInternetLink::Tick(float deltaTime)
{
	UActor::Tick(deltaTime);
	Poll();
}

namespace
{
	// The actors whose owners are being ticked first, innermost last: an owner chain that a map stores as a
	// loop is ticked once round and then cut where it comes back.
	struct OwnerChain
	{
		Array<UActor*> Actors;
		bool Has(UActor* actor) const { return std::find(Actors.begin(), Actors.end(), actor) != Actors.end(); }
	};

	void TickActorAfterOwners(ULevel* level, UActor* actor, float deltaTime, OwnerChain& chain)
	{
		if (!actor || actor->bDeleteMe())
			return;
		if (UActor* owner = actor->Owner(); owner && !chain.Has(owner))
		{
			chain.Actors.push_back(actor);
			TickActorAfterOwners(level, owner, deltaTime, chain);
			chain.Actors.pop_back();
			if (actor->bDeleteMe())
				return;
		}

		if (actor->bTicked() == level->TickParity)
			return;
		actor->bTicked() = level->TickParity;
		actor->Tick(deltaTime);

		if (actor->Role() <= 1 || actor->LifeSpan() == 0.0f)
			return;
		float left = actor->LifeSpan() - deltaTime;
		actor->LifeSpan() = std::max(left, 0.0f);
		if (left > 0.0f)
			return;
		CallEvent(actor, EventName::Expired);
		actor->Destroy();
	}
}

void ULevel::TickActor(UActor* actor, float deltaTime)
{
	OwnerChain chain;
	TickActorAfterOwners(this, actor, deltaTime, chain);
}

void ULevel::Tick(bool paused, float deltaTime)
{
	// The current map's LevelInfo decides, also for the entry level; a level ticked on its own asks its own.
	ULevelInfo* info = GetRunningWorld().LevelInfo ? GetRunningWorld().LevelInfo : Hash.LevelInfo;
	bool playersOnly = !paused && info && info->bPlayersOnly();

	// The size is read again after every actor, so that actors spawned in the walk are ticked in it.
	for (size_t i = 0; i < Actors.size(); i++)
	{
		UActor* actor = Actors[i];
		if (!actor)
			continue;
		UPlayerPawn* player = dynamic_cast<UPlayerPawn*>(actor);
		if (paused)
		{
			if (player)
				player->TickWhilePaused(deltaTime);
			else if (actor->bAlwaysTick())
				TickActor(actor, deltaTime);
		}
		else if (!playersOnly || player || actor->bAlwaysTick())
			TickActor(actor, deltaTime);
	}

	Array<UActor*> kept;
	kept.reserve(Actors.size());
	for (UActor* actor : Actors)
	{
		if (!actor)
			continue;
		actor->ActorIndex = int32_t(kept.size());
		kept.push_back(actor);
	}
	TickParity = !TickParity;
	Actors = std::move(kept);
}
