/*
 * Drives an actor's mesh animation on one main channel and four blend channels. Positions are
 * fractions of a sequence: 0 is its first frame, and a negative value means the channel is still
 * tweening towards that frame. A start first captures the pose of the old sequence and position
 * into AnimFrames, then overwrites them along with the rates. The update functions then move each
 * position by rate times elapsed time. On the main channel this also raises notifies and AnimEnd,
 * and releases state code parked by FinishAnim.
 */
#include "UObject/World/UActor.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"
#include "VM/Frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
	// The latent action of a state frame that waits in FinishAnim.
	constexpr int32_t FinishAnimLatentAction = 3;
	// The most passes one animation update takes; the time left after them is dropped.
	constexpr int MaxAnimationPasses = 10;

	// The sequence of that name, else the mesh's first; null without one. A sequence without frames
	// counts as none: every start and capture divides by its frame count.
	const MeshAnimSequence* PlayableSequence(const UMesh* mesh, NameString name)
	{
		const MeshAnimSequence* sequence = mesh ? mesh->FindSequenceOrFirst(name) : nullptr;
		return sequence && sequence->FrameCount > 0 ? sequence : nullptr;
	}

	// The pose at a position of a sequence: the first vertices of the frame at or below it and of the
	// next frame (wrapping to the sequence's first), and the position between them.
	AnimFrameCache CapturePose(const MeshAnimSequence& sequence, int32_t frameVertexCount, float position)
	{
		int64_t frames = sequence.FrameCount;
		// A negative (or NaN) position captures the first frame.
		float p = static_cast<float>(frames) * (position > 0.0f ? position : 0.0f);
		// Positions far beyond the sequence come from damaged scripts; they stay in range.
		int64_t i = static_cast<int64_t>(p < 1.0e9f ? p : 1.0e9f);
		// With 10 frames, position 0.25 gives p = 2.5: frames 2 and 3 with alpha 0.5. Position
		// 0.95 gives p = 9.5, so frame 9 blends halfway into frame 0.
		int64_t frame = i % frames;
		AnimFrameCache pose;
		pose.FrameOffsetA = static_cast<int32_t>(frameVertexCount * (sequence.StartFrame + frame));
		pose.FrameOffsetB = static_cast<int32_t>(frameVertexCount * (sequence.StartFrame + (i + 1) % frames));
		pose.Alpha = p - static_cast<float>(frame);
		return pose;
	}

	float Speed(const vec3& velocity)
	{
		return std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
	}

	// CapturePose cannot yield a negative alpha, so -1 tells an absent pose from a captured one.
	constexpr AnimFrameCache NoPose = { 0, 0, -1.0f };
}

void UActor::EndFinishAnimWait()
{
	// Other latent actions keep their own waits; only a wait in FinishAnim is released here.
	if (StateFrame && StateFrame->LatentState == FinishAnimLatentAction)
		StateFrame->LatentState = Frame::LatentRunnable;
}

void UActor::CalcAnimFrames()
{
	UMesh* mesh = Mesh();
	if (!mesh)
		return;
	// Reads the channel's current sequence and position, so a start must call this before it
	// overwrites either. Slot 0 belongs to the main channel.
	const MeshAnimSequence* sequence = PlayableSequence(mesh, AnimSequence());
	AnimFrames[0] = sequence ? CapturePose(*sequence, mesh->FrameVertexCount, AnimFrame()) : NoPose;
}

void UActor::StartAnimation(const MeshAnimSequence& sequence, float rate, float tweenTime, std::optional<float> minRate)
{
	float frames = static_cast<float>(sequence.FrameCount);
	// A single frame has nothing to play, so it becomes a pure tween from -1 to 0. At 1 /
	// tweenTime that takes exactly tweenTime; without one, the rate of 10 takes a tenth of a
	// second. The zero AnimRate makes AdvanceTween treat reaching 0 as the end.
	if (sequence.FrameCount <= 1)
	{
		AnimFrame() = -1.0f;
		AnimLast() = 0.0f;
		AnimRate() = 0.0f;
		TweenRate() = tweenTime > 0.0f ? 1.0f / tweenTime : 10.0f;
		bAnimNotify() = false;
		OldAnimRate() = 0.0f;
		AnimMinRate() = 0.0f;
		return;
	}
	// Ten frames at a sequence rate of 30, with rate 1 and tweenTime 0.2, start at -0.1 with
	// TweenRate 1 / (10 * 0.2) = 0.5, which reaches 0 after 0.2 seconds. AnimRate is then 3
	// sequence lengths a second.
	AnimFrame() = tweenTime > 0.0f ? -1.0f / frames : 0.0f;
	// This is the position of the last frame, 0.9 for ten frames. The stretch from there to 1
	// blends back into the first frame and is played by loops alone.
	AnimLast() = 1.0f - 1.0f / frames;
	AnimRate() = rate * sequence.Rate / frames;
	TweenRate() = tweenTime > 0.0f ? 1.0f / (frames * tweenTime) : 0.0f;
	bAnimNotify() = !sequence.Notifies.empty();
	OldAnimRate() = AnimRate();
	// PlayAnim passes no minimum, so an earlier one stays; AdvancePlay consults it only for a
	// negative rate.
	if (minRate)
		AnimMinRate() = *minRate * sequence.Rate / frames;
}

void UActor::PlayAnim(NameString sequenceName, float rate, float tweenTime)
{
	const MeshAnimSequence* sequence = PlayableSequence(Mesh(), sequenceName);
	if (!sequence)
		return;
	CalcAnimFrames();
	// The requested name is kept even when the mesh's first sequence stands in for it, because
	// later lookups through PlayableSequence fall back the same way.
	AnimSequence() = sequenceName;
	StartAnimation(*sequence, rate, tweenTime, std::nullopt);
	bAnimLoop() = false;
	bAnimFinished() = false;
}

void UActor::LoopAnim(NameString sequenceName, float rate, float tweenTime, float minRate)
{
	const MeshAnimSequence* sequence = PlayableSequence(Mesh(), sequenceName);
	if (!sequence)
		return;
	// Asking again for the running loop must not restart it. After FinishAnim has cleared
	// bAnimLoop, or once the rate is 0, the call makes a full start instead.
	if (AnimSequence() == sequenceName && AnimRate() != 0.0f && bAnimLoop())
	{
		// The loop goes on where it is; only its rates change.
		if (sequence->FrameCount <= 1)
			return;
		float frames = static_cast<float>(sequence->FrameCount);
		AnimRate() = rate * sequence->Rate / frames;
		AnimMinRate() = minRate * sequence->Rate / frames;
		TweenRate() = tweenTime > 0.0f ? 1.0f / (frames * tweenTime) : 0.0f;
		OldAnimRate() = AnimRate();
		return;
	}
	CalcAnimFrames();
	AnimSequence() = sequenceName;
	StartAnimation(*sequence, rate, tweenTime, minRate);
	bAnimFinished() = false;
	bAnimLoop() = true;
}

// Moves to the first frame of the sequence and holds it there, since the play rate is 0. With no
// time the position is 0 at once, and no AnimEnd follows.
void UActor::TweenAnim(NameString sequenceName, float time)
{
	const MeshAnimSequence* sequence = PlayableSequence(Mesh(), sequenceName);
	if (!sequence)
		return;
	float frames = static_cast<float>(sequence->FrameCount);
	CalcAnimFrames();
	AnimSequence() = sequenceName;
	AnimFrame() = time > 0.0f ? -1.0f / frames : 0.0f;
	AnimLast() = 0.0f;
	AnimRate() = 0.0f;
	AnimMinRate() = 0.0f;
	TweenRate() = time > 0.0f ? 1.0f / (frames * time) : 0.0f;
	OldAnimRate() = 0.0f;
	bAnimNotify() = false;
	bAnimFinished() = false;
	bAnimLoop() = false;
}

// Does not block: it marks the state frame as waiting and returns. UpdateAnimation or the advance
// functions release the wait later.
void UActor::FinishAnim()
{
	// A looping animation ends at its next AnimLast.
	if (bAnimLoop())
	{
		bAnimLoop() = false;
		bAnimFinished() = false;
	}
	if (StateFrame)
		StateFrame->LatentState = FinishAnimLatentAction;
}

void UActor::FinishAnim_HP()
{
	LogUnimplemented("Actor.FinishAnim_HP");
	FinishAnim();
}

bool UActor::IsAnimating()
{
	// A pure tween or a held pose has rate 0 and does not count. A speed-scaled rate is negative
	// and counts even while the actor stands still.
	return AnimRate() != 0.0f;
}

bool UActor::IsAnimating_HP()
{
	LogUnimplemented("Actor.IsAnimating_HP");
	return IsAnimating();
}

bool UActor::HasAnim(NameString sequenceName)
{
	return PlayableSequence(Mesh(), sequenceName) != nullptr;
}

NameString UActor::GetAnimGroup(NameString sequenceName)
{
	const MeshAnimSequence* sequence = PlayableSequence(Mesh(), sequenceName);
	return sequence ? sequence->Group : NameString();
}

UTexture* UActor::GetMeshTexture(int32_t index)
{
	if (GameLaunchInfo::Running().EngineVersion < 220 || index < 0 || index > 7)
		return nullptr;
	return MultiSkins(index);
}

void UActor::UpdateAnimation(float deltaSeconds)
{
	// Releases waits that no later end would release. If FinishAnim stops a ten-frame loop at
	// 0.95, the position is already past AnimLast, so AdvancePlay stops it without the crossing
	// that would end the wait.
	if (AnimRate() == 0.0f || AnimFrame() >= AnimLast())
		EndFinishAnimWait();

	float remaining = deltaSeconds;
	// A pass stops wherever an event is raised. Script run by that event may start another
	// animation, so the next pass reads all channel values afresh and spends the time left on
	// them.
	for (int pass = 0; pass < MaxAnimationPasses && remaining > 0.0f; pass++)
	{
		if (AnimFrame() < 0.0f)
		{
			if (!AdvanceTween(remaining))
				return;
			continue;
		}
		if (!AdvancePlay(remaining))
			return;
	}
}

bool UActor::AdvanceTween(float& remaining)
{
	float tweenRate = TweenRate();
	if (tweenRate == 0.0f)
		return false;
	float next = AnimFrame() + remaining * tweenRate;
	if (next < 0.0f)
	{
		AnimFrame() = next;
		return false;
	}
	remaining -= (0.0f - AnimFrame()) / tweenRate;
	AnimFrame() = 0.0f;
	if (AnimRate() == 0.0f)
	{
		// A pure tween ends here.
		EndFinishAnimWait();
		bAnimFinished() = true;
		// The event comes last because its script may start a new animation or a new wait, which
		// the steps above would otherwise undo.
		CallEvent(this, EventName::AnimEnd);
	}
	return true;
}

bool UActor::AdvancePlay(float& remaining)
{
	float rate = AnimRate();
	// A negative rate scales with movement: -0.01 at speed 200 plays 2 sequence lengths a second.
	// AnimMinRate is the floor, so a standing actor can keep moving its pose.
	if (rate < 0.0f)
		rate = std::max(Speed(Velocity()) * -AnimRate(), AnimMinRate());
	// Also protects the divisions by rate below.
	if (rate == 0.0f)
		return false;
	float next = AnimFrame() + remaining * rate;

	// The first notify passed whose function exists; the next pass goes on from its time.
	const MeshAnimSequence* sequence = bAnimNotify() ? PlayableSequence(Mesh(), AnimSequence()) : nullptr;
	for (uint64_t i = 0; sequence && i < sequence->Notifies.size(); i++)
	{
		const MeshAnimNotify& notify = sequence->Notifies[i];
		// The lower bound is strict, so a notify just raised is not found again when the next pass
		// starts at its time. From 0.2 at rate 2 with 0.25 seconds, a notify at 0.5 uses 0.15 and
		// leaves 0.1.
		if (AnimFrame() < notify.Time && notify.Time <= next && FindEventFunction(this, notify.Function))
		{
			remaining -= (notify.Time - AnimFrame()) / rate;
			AnimFrame() = notify.Time;
			CallEventByName(this, notify.Function);
			return true;
		}
	}

	// A loop reports AnimEnd at its last frame, not where it wraps. The strict comparison lets the
	// next pass go on from AnimLast to 1 without raising it twice.
	if (bAnimLoop() && AnimFrame() < AnimLast() && AnimLast() <= next)
	{
		remaining -= (AnimLast() - AnimFrame()) / rate;
		AnimFrame() = AnimLast();
		EndFinishAnimWait();
		CallEvent(this, EventName::AnimEnd);
		return true;
	}

	float end = bAnimLoop() ? 1.0f : AnimLast();
	float old = AnimFrame();
	if (next >= end)
	{
		remaining -= (end - old) / rate;
		AnimFrame() = end;
	}
	else
	{
		AnimFrame() = next;
		remaining = 0.0f;
	}
	if (AnimFrame() == end)
	{
		if (bAnimLoop())
		{
			AnimFrame() = 0.0f;
			return true;
		}
		// With the rate at 0 the next pass returns at once, unless the AnimEnd script below starts
		// something new.
		AnimRate() = 0.0f;
		bAnimFinished() = true;
	}
	// Only a pass that crosses the end raises the event; one that began at or beyond it stops
	// silently.
	if (!bAnimLoop() && old < end && end <= AnimFrame())
	{
		EndFinishAnimWait();
		CallEvent(this, EventName::AnimEnd);
	}
	return true;
}

void UActor::CalcBlendAnimFrames(int32_t channel)
{
	if (channel < 0 || channel > 3)
		return;
	UMesh* mesh = Mesh();
	if (!mesh)
		return;
	// An unset name must be caught here, as PlayableSequence would replace it with the mesh's
	// first sequence.
	const MeshAnimSequence* sequence = BlendAnimSequence(channel).IsNone() ? nullptr : PlayableSequence(mesh, BlendAnimSequence(channel));
	AnimFrames[channel + 1] = sequence ? CapturePose(*sequence, mesh->FrameVertexCount, BlendAnimFrame(channel)) : NoPose;
}

void UActor::PlayBlendAnim(NameString sequenceName, int32_t channel, float rate, float tweenTime)
{
	LogUnimplemented("Actor.PlayBlendAnim");
	if (channel < 0 || channel > 3)
	{
		LogMessage("Invalid channel for PlayBlendAnim!");
		return;
	}
	UMesh* mesh = Mesh();
	if (!mesh)
	{
		LogMessage("No mesh for PlayBlendAnim");
		return;
	}
	const MeshAnimSequence* sequence = PlayableSequence(mesh, sequenceName);
	if (!sequence)
	{
		LogMessage("Sequence not found for PlayBlendAnim");
		return;
	}

	float frames = static_cast<float>(sequence->FrameCount);
	CalcBlendAnimFrames(channel);
	BlendAnimSequence(channel) = sequenceName;
	BlendAnimFrame(channel) = -1.0f / frames;
	BlendAnimRate(channel) = sequence->Rate * rate / frames;
	BlendAnimLast(channel) = 1.0f - 1.0f / frames;
	// Exactly one frame gives 1 - 1/1 = 0. Position and end are then both 0, so
	// UpdateBlendAnimation leaves the channel at rest.
	if (BlendAnimLast(channel) == 0.0f)
	{
		BlendAnimRate(channel) = 0.0f;
		BlendAnimFrame(channel) = 0.0f;
		BlendTweenRate(channel) = tweenTime > 0.0f ? 1.0f / tweenTime : 10.0f;
	}
	else if (tweenTime > 0.0f)
	{
		BlendTweenRate(channel) = 1.0f / (frames * tweenTime);
	}
	else if (tweenTime == -1.0f)
	{
		BlendAnimFrame(channel) = 0.0f;
		// For a tweenTime of -1 the minimum rate picks the tween rate: a positive one is used as
		// it is, zero allows 0.025 seconds for one frame's span, and a negative one scales with
		// speed but stays at or above half the play rate.
		float minRate = BlendAnimMinRate(channel);
		if (minRate > 0.0f)
			BlendTweenRate(channel) = minRate;
		else if (minRate == 0.0f)
			BlendTweenRate(channel) = 1.0f / (frames * 0.025f);
		else
			BlendTweenRate(channel) = std::max(0.5f * BlendAnimRate(channel), -minRate * Speed(Velocity()));
	}
	else
	{
		BlendTweenRate(channel) = 0.0f;
		BlendAnimFrame(channel) = 0.001f;
	}

	// The copy for other machines always changes, so that a replayed start reaches them too.
	vec4 sim(1000.0f * BlendTweenRate(channel), 10000.0f * BlendAnimLast(channel), 10000.0f * BlendAnimFrame(channel),
		10000.0f * BlendAnimRate(channel));
	vec4& held = SimBlendAnim(channel);
	// Adding 1 moves the copied end by just 0.0001 of the sequence. Identical starts with an end
	// of 0.9 thus alternate between 9000 and 9001.
	if (sim.x == held.x && sim.y == held.y && sim.z == held.z && sim.w == held.w)
		sim.y += 1.0f;
	held = sim;
	OldBlendAnimRate(channel) = BlendAnimRate(channel);
}

void UActor::TweenBlendAnim(NameString sequenceName, int32_t channel, float time)
{
	if (channel < 0 || channel > 3)
	{
		LogMessage("Invalid channel for TweenBlendAnim!");
		return;
	}
	UMesh* mesh = Mesh();
	if (!mesh)
	{
		LogMessage("No mesh for TweenBlendAnim");
		return;
	}
	// Only a sequence of exactly that name counts here.
	const MeshAnimSequence* sequence = mesh->FindSequence(sequenceName);
	if (!sequence || sequence->FrameCount <= 0)
	{
		LogMessage("TweenBlendAnim: Sequence '" + sequenceName.ToString() + "' not found in mesh for slot " + std::to_string(channel));
		return;
	}

	// Like the main channel's tween: from the pose the channel shows now, over one frame's span.
	float frames = static_cast<float>(sequence->FrameCount);
	CalcBlendAnimFrames(channel);
	BlendAnimSequence(channel) = sequenceName;
	// An end of 0 makes the channel rest as soon as the tween brings its position there.
	BlendAnimLast(channel) = 0.0f;
	BlendAnimMinRate(channel) = 0.0f;
	BlendAnimRate(channel) = 0.0f;
	OldBlendAnimRate(channel) = 0.0f;
	if (time <= 0.0f)
	{
		BlendTweenRate(channel) = 0.0f;
		BlendAnimFrame(channel) = 0.0f;
	}
	else
	{
		BlendTweenRate(channel) = 1.0f / (time * frames);
		BlendAnimFrame(channel) = -1.0f / frames;
	}
}

void UActor::UpdateBlendAnimation(float deltaSeconds)
{
	if (deltaSeconds <= 0.0f)
		return;
	// Every channel advances by the whole time of the tick.
	for (int32_t channel = 0; channel < 4; channel++)
	{
		if (BlendAnimSequence(channel).IsNone())
			continue;
		float frame = BlendAnimFrame(channel);
		float last = BlendAnimLast(channel);
		if (frame >= last)
			continue;
		if (frame < 0.0f)
		{
			float next = frame + deltaSeconds * BlendTweenRate(channel);
			// Time beyond 0 is not carried into playing; the channel starts to play in the next
			// update.
			BlendAnimFrame(channel) = next < 0.0f ? next : 0.0f;
			continue;
		}
		// A speed-scaled rate takes the larger of the scaled speed and the channel's minimum rate.
		float rate = BlendAnimRate(channel);
		if (rate < 0.0f)
			rate = std::max(Speed(Velocity()) * -rate, BlendAnimMinRate(channel));
		float next = frame + deltaSeconds * rate;
		BlendAnimFrame(channel) = next;
		if (next >= last)
		{
			// Blend channels neither loop nor raise events: they stop on their last frame and are
			// skipped from then on.
			BlendAnimFrame(channel) = last;
			BlendAnimRate(channel) = 0.0f;
			if (RemoteRole() <= 1)
			{
				// Uses the layout and scale of PlayBlendAnim, z for position and w for rate, so
				// that the copy also shows a channel at rest.
				SimBlendAnim(channel).z = 10000.0f * last;
				SimBlendAnim(channel).w = 0.0f;
			}
		}
	}
}
