/*
 * Checks how an actor plays, loops, tweens and finishes mesh animations, on its main animation and
 * on its four blend channels. Positions are fractions of the sequence: a sequence of n frames has
 * its last frame at 1 - 1/n, and negative positions are the tween leading into frame 0. The tests
 * start an animation on the Animated fixture, advance it with UpdateAnimation or
 * UpdateBlendAnimation, and compare position, rates and the script events the fixture recorded.
 * Most expected numbers follow from the frame counts and rates in AnimatedMesh, so changing that
 * mesh changes them.
 */
#include "UObject/MapTestSupport.h"
#include "UObject/ObjectTestSupport.h"

#include "Support/AnimationActorFixture.h"
#include "Support/ErrorText.h"
#include "UObject/World/UActor.h"
#include "UObject/Resources/UMesh.h"
#include "UObject/Resources/UTexture.h"
#include "VM/Frame.h"

#include <cmath>

namespace
{
	// start is the sequence's first frame within the mesh and matters for vertex offsets; rate is
	// in frames per second.
	MeshAnimSequence Sequence(const std::string& name, int32_t frames, float rate, int32_t start = 0, const std::string& group = "None")
	{
		MeshAnimSequence sequence;
		sequence.Name = NameString(name);
		sequence.Group = NameString(group);
		sequence.StartFrame = start;
		sequence.FrameCount = frames;
		sequence.Rate = rate;
		return sequence;
	}

	// A mesh of 3 vertices per frame with a 10-frame "Run" at 10 frames per second (a notify "Step" at 0.5),
	// a one-frame "Pose", an 8-frame "Wave" at 8 and a frameless "Broken".
	UMesh* AnimatedMesh()
	{
		UMesh* mesh = GC::New<UMesh>(NameString("AnimMesh"), nullptr, ObjectFlags::NoFlags);
		mesh->FrameVertexCount = 3;
		// Run comes first on purpose: a lookup of an unknown name falls back to the first
		// sequence.
		mesh->AnimSequences.push_back(Sequence("Run", 10, 10.0f, 5, "Moving"));
		mesh->AnimSequences[0].Notifies.push_back({ 0.5f, NameString("Step") });
		mesh->AnimSequences.push_back(Sequence("Pose", 1, 1.0f));
		mesh->AnimSequences.push_back(Sequence("Wave", 8, 8.0f, 20, "Gesture"));
		// Zero frames would make 1/frames meaningless, so the lookups must treat this sequence as
		// missing.
		mesh->AnimSequences.push_back(Sequence("Broken", 0, 10.0f));
		return mesh;
	}

	// The actor handles both AnimEnd and Step; Calls lists the handlers in the order they ran, and
	// OnCall lets a test look at the actor during the call.
	struct Animated : AnimationActorFixture
	{
		Animated() : AnimationActorFixture({ "AnimEnd", "Step" })
		{
			Actor->Mesh() = AnimatedMesh();
		}

		size_t Count(const std::string& handler) const { return static_cast<size_t>(std::count(Calls.begin(), Calls.end(), handler)); }
	};

	constexpr float Tolerance = 1e-5f;
}

TEST(ActorAnimation, PlayAnimRunsToItsEndAndRaisesAnimEndOnce)
{
	Animated f;
	UActor* a = f.Actor;
	a->PlayAnim(NameString("run"), 1.0f, 0.0f);
	// The start was asked for as "run": names match without regard to case.
	EXPECT_EQ(a->AnimSequence(), NameString("Run"));
	EXPECT_EQ(a->AnimFrame(), 0.0f);
	// Ten frames put the last one at 1 - 1/10.
	EXPECT_FLOAT_EQ(a->AnimLast(), 0.9f);
	// The rate is in sequences per second: 1.0 * 10 frames per second / 10 frames = 1.
	EXPECT_FLOAT_EQ(a->AnimRate(), 1.0f);
	EXPECT_EQ(a->OldAnimRate(), a->AnimRate());
	EXPECT_TRUE(a->bAnimNotify());
	EXPECT_TRUE(a->IsAnimating());
	a->UpdateAnimation(0.95f);
	// 0.95 would lie past the last frame, so a play that doesn't loop is held at 0.9 and its rate
	// set to 0. That zero rate is also why the next update raises no second AnimEnd.
	EXPECT_FLOAT_EQ(a->AnimFrame(), 0.9f);
	EXPECT_TRUE(a->bAnimFinished());
	EXPECT_EQ(a->AnimRate(), 0.0f);
	EXPECT_EQ(f.Count("AnimEnd"), 1u);
	// The notify at 0.5 fired on the way, before the end.
	EXPECT_EQ(f.Calls, (std::vector<std::string>{ "Step", "AnimEnd" }));
	a->UpdateAnimation(1.0f);
	EXPECT_EQ(f.Count("AnimEnd"), 1u);
}

TEST(ActorAnimation, TweensCarryTheirLeftoverTimeIntoPlaying)
{
	struct Case
	{
		std::vector<float> Updates;
		float Expected;
	};
	// A tween of 0.1 seconds starts at -1/10 and moves at 1 / (0.1 * 10) = 1 per second. An update
	// of 0.2 spends 0.1 seconds reaching 0 and plays the other 0.1 at rate 1, ending at 0.1. After
	// a first update of 0.05 just 0.05 is left to tween, so 0.15 is played.
	const Case cases[] = {
		{ {}, -0.1f },
		{ { 0.05f }, -0.05f },
		{ { 0.2f }, 0.1f },
		{ { 0.05f, 0.2f }, 0.15f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Updates.size());
		Animated f;
		f.Actor->PlayAnim(NameString("Run"), 1.0f, 0.1f);
		EXPECT_FLOAT_EQ(f.Actor->TweenRate(), 1.0f);
		for (float dt : c.Updates)
			f.Actor->UpdateAnimation(dt);
		EXPECT_NEAR(f.Actor->AnimFrame(), c.Expected, Tolerance);
		EXPECT_EQ(f.Count("AnimEnd"), 0u);
	}
}

TEST(ActorAnimation, LoopsRaiseAnimEndAtTheirLastFrameAndWrapAtOne)
{
	Animated f;
	UActor* a = f.Actor;
	a->LoopAnim(NameString("Run"), 1.0f, 0.0f, 0.5f);
	EXPECT_TRUE(a->bAnimLoop());
	EXPECT_FLOAT_EQ(a->AnimMinRate(), 0.5f);
	float atEnd = -1.0f;
	// Records the position inside the event, which must be the last frame even though the same
	// update then moves on to 0.92.
	f.OnCall = [&](const std::string& handler) {
		if (handler == "AnimEnd")
			atEnd = a->AnimFrame();
	};
	a->UpdateAnimation(0.92f);
	EXPECT_FLOAT_EQ(atEnd, 0.9f);
	EXPECT_NEAR(a->AnimFrame(), 0.92f, Tolerance);
	a->UpdateAnimation(0.1f);
	// 0.92 + 0.1 = 1.02 wraps to 0.02. The last frame at 0.9 was already passed, so this update
	// raises no AnimEnd.
	EXPECT_NEAR(a->AnimFrame(), 0.02f, Tolerance);
	EXPECT_EQ(f.Count("AnimEnd"), 1u);

	// Looping the same sequence again changes only the rates.
	a->LoopAnim(NameString("Run"), 2.0f, 0.5f, 1.0f);
	EXPECT_NEAR(a->AnimFrame(), 0.02f, Tolerance);
	EXPECT_FLOAT_EQ(a->AnimRate(), 2.0f);
	EXPECT_FLOAT_EQ(a->AnimMinRate(), 1.0f);
	// 1 / (0.5 seconds * 10 frames) = 0.2; the position is not sent back to a tween.
	EXPECT_FLOAT_EQ(a->TweenRate(), 0.2f);
	EXPECT_TRUE(a->bAnimLoop());

	// A huge step takes ten passes and drops the rest: five ends, then the position stands at 0.
	Animated g;
	g.Actor->LoopAnim(NameString("Run"), 1.0f, 0.0f, 0.0f);
	// Without notifies a pass ends either at the last frame or at the wrap, so ten passes make
	// five rounds.
	g.Actor->bAnimNotify() = false;
	g.Actor->UpdateAnimation(100.0f);
	EXPECT_EQ(g.Count("AnimEnd"), 5u);
	EXPECT_EQ(g.Actor->AnimFrame(), 0.0f);
}

TEST(ActorAnimation, ASingleFrameTweensInAndFinishes)
{
	Animated f;
	f.Actor->PlayAnim(NameString("Pose"), 1.0f, 0.0f);
	// One frame gives a start at -1/1. With no tween time given the tween rate is 10 per second,
	// so the pose is reached after 0.1 seconds, here in two updates.
	EXPECT_EQ(f.Actor->AnimFrame(), -1.0f);
	EXPECT_EQ(f.Actor->TweenRate(), 10.0f);
	EXPECT_FALSE(f.Actor->IsAnimating());
	f.Actor->UpdateAnimation(0.05f);
	EXPECT_EQ(f.Count("AnimEnd"), 0u);
	f.Actor->UpdateAnimation(0.05f);
	EXPECT_EQ(f.Actor->AnimFrame(), 0.0f);
	EXPECT_TRUE(f.Actor->bAnimFinished());
	EXPECT_EQ(f.Count("AnimEnd"), 1u);

	// TweenAnim is a pure tween too.
	Animated g;
	g.Actor->TweenAnim(NameString("Wave"), 0.5f);
	// Wave has 8 frames: the start is -1/8 and the rate 1 / (0.5 * 8) = 0.25, which takes the
	// requested 0.5 seconds to reach 0.
	EXPECT_FLOAT_EQ(g.Actor->AnimFrame(), -0.125f);
	EXPECT_FLOAT_EQ(g.Actor->TweenRate(), 0.25f);
	g.Actor->UpdateAnimation(1.0f);
	EXPECT_EQ(g.Count("AnimEnd"), 1u);
}

TEST(ActorAnimation, SpeedScaledRatesHaveTheirMinimum)
{
	Animated f;
	UActor* a = f.Actor;
	a->PlayAnim(NameString("Run"), 1.0f, 0.0f);
	a->bAnimNotify() = false;
	// A negative rate means scaled by speed: the actor's speed times 0.01, but at least
	// AnimMinRate. Standing still with a minimum of 0 gives no movement at all.
	a->AnimRate() = -0.01f;
	a->AnimMinRate() = 0.0f;
	a->UpdateAnimation(1.0f);
	EXPECT_EQ(a->AnimFrame(), 0.0f);
	a->AnimMinRate() = 0.2f;
	a->UpdateAnimation(1.0f);
	EXPECT_NEAR(a->AnimFrame(), 0.2f, Tolerance);
	// The speed is 50, so the rate is 0.5 and beats the minimum of 0.2: 0.2 + 0.5 = 0.7.
	a->Velocity() = vec3(30, 40, 0);
	a->UpdateAnimation(1.0f);
	EXPECT_NEAR(a->AnimFrame(), 0.7f, Tolerance);
}

TEST(ActorAnimation, NotifiesFireOnlyWhenWantedAndDefined)
{
	for (bool notify : { true, false })
	{
		SCOPED_TRACE(notify);
		Animated f;
		UActor* a = f.Actor;
		a->PlayAnim(NameString("Run"), 1.0f, 0.0f);
		a->bAnimNotify() = notify;
		float at = -1.0f;
		f.OnCall = [&](const std::string& handler) {
			if (handler == "Step")
				at = a->AnimFrame();
		};
		a->UpdateAnimation(0.3f);
		// This update ends right at the notify's position. It must fire exactly once, neither lost
		// nor repeated by the update that follows.
		a->UpdateAnimation(0.2f);
		a->UpdateAnimation(0.2f);
		EXPECT_EQ(f.Count("Step"), notify ? 1u : 0u);
		// The handler sees the notify's own position; -1 means that it did not run.
		EXPECT_EQ(at, notify ? 0.5f : -1.0f);
		EXPECT_NEAR(a->AnimFrame(), 0.7f, Tolerance);
	}

	// A notify whose function the actor lacks is passed over.
	AnimationActorFixture bare;
	bare.Actor->Mesh() = AnimatedMesh();
	bare.Actor->PlayAnim(NameString("Run"), 1.0f, 0.0f);
	bare.Actor->UpdateAnimation(0.6f);
	EXPECT_NEAR(bare.Actor->AnimFrame(), 0.6f, Tolerance);
	EXPECT_TRUE(bare.Calls.empty());
}

TEST(ActorAnimation, FinishAnimWaitsForTheEnd)
{
	Animated f;
	// The wait is kept as a latent action in the actor's state frame, so there must be one before
	// FinishAnim.
	f.GiveStateFrame();
	UActor* a = f.Actor;
	a->LoopAnim(NameString("Run"), 1.0f, 0.0f, 0.0f);
	a->bAnimNotify() = false;
	a->FinishAnim();
	// FinishAnim ends the looping; otherwise the sequence would wrap and the wait would have no
	// end to meet.
	EXPECT_FALSE(a->bAnimLoop());
	EXPECT_EQ(f.LatentAction(), 3);
	a->UpdateAnimation(0.5f);
	EXPECT_EQ(f.LatentAction(), 3);
	// The time adds up to 1.0, past the last frame at 0.9, and that clears the latent action.
	a->UpdateAnimation(0.5f);
	EXPECT_EQ(f.LatentAction(), 0);
	EXPECT_TRUE(a->bAnimFinished());

	// With nothing animating the wait ends on the next update.
	a->FinishAnim();
	EXPECT_EQ(f.LatentAction(), 3);
	a->UpdateAnimation(0.01f);
	EXPECT_EQ(f.LatentAction(), 0);
	// Another latent action is left alone.
	f.Actor->StateFrame->LatentState = 2;
	a->UpdateAnimation(0.01f);
	EXPECT_EQ(f.LatentAction(), 2);
}

TEST(ActorAnimation, QueriesFollowTheFirstSequenceFallback)
{
	Animated f;
	UActor* a = f.Actor;
	EXPECT_TRUE(a->HasAnim(NameString("Wave")));
	// An unknown name resolves to Run, the first sequence, hence true here and the group "Moving"
	// below.
	EXPECT_TRUE(a->HasAnim(NameString("Missing")));
	EXPECT_EQ(a->GetAnimGroup(NameString("Wave")), NameString("Gesture"));
	EXPECT_EQ(a->GetAnimGroup(NameString("Missing")), NameString("Moving"));
	// A sequence without frames counts as none.
	EXPECT_FALSE(a->HasAnim(NameString("Broken")));
	a->PlayAnim(NameString("Broken"), 1.0f, 0.0f);
	// No fallback to Run here: the name is found, but its sequence has no frames, so nothing
	// starts.
	EXPECT_TRUE(a->AnimSequence().IsNone());

	UMesh* empty = GC::New<UMesh>(NameString("Empty"), nullptr, ObjectFlags::NoFlags);
	a->Mesh() = empty;
	EXPECT_FALSE(a->HasAnim(NameString("Run")));
	EXPECT_TRUE(a->GetAnimGroup(NameString("Run")).IsNone());
	a->Mesh() = nullptr;
	EXPECT_FALSE(a->HasAnim(NameString("Run")));
	a->PlayAnim(NameString("Run"), 1.0f, 0.0f);
	EXPECT_TRUE(a->AnimSequence().IsNone());

	size_t from = Logger::Get().Lines.size();
	a->AnimRate() = 2.0f;
	EXPECT_TRUE(a->IsAnimating_HP());
	a->IsAnimating_HP();
	// Two calls may add one line at most.
	EXPECT_LE(CountLoggedSince(from, "Unimplemented: Actor.IsAnimating_HP"), 1u);
}

TEST(ActorAnimation, GetMeshTextureReadsMultiSkinsFromVersion220)
{
	Animated f;
	UTexture* skin = GC::New<UTexture>(NameString("Skin"), nullptr, ObjectFlags::NoFlags);
	// Index 7 is the last element; 8 and -1 are checked as the nearest indices outside.
	f.Actor->MultiSkins(7) = skin;
	{
		RunningGameScope running("UnrealTournament", 436);
		EXPECT_EQ(f.Actor->GetMeshTexture(7), skin);
		EXPECT_EQ(f.Actor->GetMeshTexture(0), nullptr);
		EXPECT_EQ(f.Actor->GetMeshTexture(8), nullptr);
		EXPECT_EQ(f.Actor->GetMeshTexture(-1), nullptr);
	}
	RunningGameScope old("Unreal", 200);
	// The skin is still set, but version 200 does not consult MultiSkins.
	EXPECT_EQ(f.Actor->GetMeshTexture(7), nullptr);
	// GetMeshTexture answers an index outside with null, whereas the property accessor itself
	// raises an error.
	EXPECT_EQ(FirstErrorLine([&]() { f.Actor->MultiSkins(8); }), "Property offset out of bounds!: Actor.MultiSkins of AnimatedActor");
}

TEST(ActorAnimation, CalcAnimFramesCapturesThePose)
{
	struct Case
	{
		float Frame;
		int32_t A, B;
		float Alpha;
	};
	// Run starts at frame 5 of a mesh of 3 vertices per frame.
	const Case cases[] = {
		{ 0.25f, 21, 24, 0.5f },
		{ -0.3f, 15, 18, 0.0f },
		{ 0.95f, 42, 15, 0.5f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Frame);
		Animated f;
		f.Actor->AnimSequence() = NameString("Run");
		f.Actor->AnimFrame() = c.Frame;
		f.Actor->CalcAnimFrames();
		EXPECT_EQ(f.Actor->AnimFrames[0].FrameOffsetA, c.A);
		EXPECT_EQ(f.Actor->AnimFrames[0].FrameOffsetB, c.B);
		EXPECT_NEAR(f.Actor->AnimFrames[0].Alpha, c.Alpha, Tolerance);
	}
	Animated none;
	none.Actor->Mesh() = GC::New<UMesh>(NameString("Empty"), nullptr, ObjectFlags::NoFlags);
	none.Actor->AnimFrames[0].Alpha = 0.5f;
	none.Actor->CalcAnimFrames();
	// With no sequence to take a pose from, Alpha becomes -1, replacing the value set before.
	EXPECT_EQ(none.Actor->AnimFrames[0].Alpha, -1.0f);
}

TEST(BlendAnimation, PlayBlendAnimStartsTheChannel)
{
	struct Case
	{
		float Tween, MinRate;
		float Frame, TweenRate;
	};
	// A tween of 0.2 seconds gives -1/8 and 1 / (0.2 * 8) = 0.625. A tween of 0 starts at 0.001
	// rather than 0. A negative tween starts at 0 with a tween rate of 5, or with the size of the
	// channel's minimum rate if that is set: 3 gives 3 and -0.5 gives 0.5.
	const Case cases[] = {
		{ 0.2f, 0.0f, -0.125f, 0.625f },
		{ 0.0f, 0.0f, 0.001f, 0.0f },
		{ -1.0f, 0.0f, 0.0f, 5.0f },
		{ -1.0f, 3.0f, 0.0f, 3.0f },
		{ -1.0f, -0.5f, 0.0f, 0.5f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Tween) + " " + std::to_string(c.MinRate));
		Animated f;
		UActor* a = f.Actor;
		// Has to be set before the start, which derives the tween rate from it.
		a->BlendAnimMinRate(2) = c.MinRate;
		a->PlayBlendAnim(NameString("Wave"), 2, 1.0f, c.Tween);
		EXPECT_EQ(a->BlendAnimSequence(2), NameString("Wave"));
		EXPECT_FLOAT_EQ(a->BlendAnimFrame(2), c.Frame);
		EXPECT_FLOAT_EQ(a->BlendAnimRate(2), 1.0f);
		EXPECT_FLOAT_EQ(a->BlendAnimLast(2), 0.875f);
		EXPECT_FLOAT_EQ(a->BlendTweenRate(2), c.TweenRate);
		EXPECT_FLOAT_EQ(a->OldBlendAnimRate(2), 1.0f);
		EXPECT_TRUE(a->BlendAnimSequence(1).IsNone());
	}

	Animated f;
	UActor* a = f.Actor;
	a->PlayBlendAnim(NameString("Wave"), 2, 1.0f, 0.2f);
	vec4 sim = a->SimBlendAnim(2);
	// The copy packs the channel into scaled numbers: tween rate times 1000, then last frame,
	// position and rate times 10000 each.
	EXPECT_FLOAT_EQ(sim.x, 625.0f);
	EXPECT_FLOAT_EQ(sim.y, 8750.0f);
	EXPECT_FLOAT_EQ(sim.z, -1250.0f);
	EXPECT_FLOAT_EQ(sim.w, 10000.0f);
	// The same start again still changes the copy.
	a->PlayBlendAnim(NameString("Wave"), 2, 1.0f, 0.2f);
	EXPECT_FLOAT_EQ(a->SimBlendAnim(2).y, 8751.0f);
	a->PlayBlendAnim(NameString("Wave"), 2, 1.0f, 0.2f);
	EXPECT_FLOAT_EQ(a->SimBlendAnim(2).y, 8750.0f);

	// A single frame has no rate and tweens at 10 per second without a tween time.
	a->PlayBlendAnim(NameString("Pose"), 0, 1.0f, 0.0f);
	// Unlike PlayAnim, which puts the same pose at -1, the channel starts at 0.
	EXPECT_EQ(a->BlendAnimFrame(0), 0.0f);
	EXPECT_EQ(a->BlendAnimRate(0), 0.0f);
	EXPECT_EQ(a->BlendTweenRate(0), 10.0f);
}

TEST(BlendAnimation, BadStartsAreLoggedAndChangeNothing)
{
	Animated f;
	UActor* a = f.Actor;
	struct Case
	{
		std::function<void()> Start;
		std::string Message;
	};
	UMesh* mesh = a->Mesh();
	// There are channels 0 to 3, so 4 and -1 are the nearest bad ones. "Missing" is reported, not
	// replaced by the first sequence as in HasAnim. The cases that drop the mesh put it back for
	// those that come after.
	const Case cases[] = {
		{ [&]() { a->PlayBlendAnim(NameString("Wave"), 4, 1.0f, 0.0f); }, "Invalid channel for PlayBlendAnim!" },
		{ [&]() { a->PlayBlendAnim(NameString("Wave"), -1, 1.0f, 0.0f); }, "Invalid channel for PlayBlendAnim!" },
		{ [&]() { a->TweenBlendAnim(NameString("Wave"), 4, 1.0f); }, "Invalid channel for TweenBlendAnim!" },
		{ [&]() { a->TweenBlendAnim(NameString("Missing"), 1, 1.0f); }, "TweenBlendAnim: Sequence 'Missing' not found in mesh for slot 1" },
		{ [&]() { a->TweenBlendAnim(NameString("Broken"), 3, 1.0f); }, "TweenBlendAnim: Sequence 'Broken' not found in mesh for slot 3" },
		{ [&]() { a->Mesh() = nullptr; a->PlayBlendAnim(NameString("Wave"), 0, 1.0f, 0.0f); a->Mesh() = mesh; }, "No mesh for PlayBlendAnim" },
		{ [&]() { a->Mesh() = nullptr; a->TweenBlendAnim(NameString("Wave"), 0, 1.0f); a->Mesh() = mesh; }, "No mesh for TweenBlendAnim" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Message);
		size_t from = Logger::Get().Lines.size();
		c.Start();
		EXPECT_EQ(CountLoggedSince(from, c.Message), 1u);
		// All cases share one actor, so a channel changed by any of them would also show up in the
		// later ones.
		for (int channel = 0; channel < 4; channel++)
		{
			EXPECT_TRUE(a->BlendAnimSequence(channel).IsNone());
			EXPECT_EQ(a->BlendAnimFrame(channel), 0.0f);
		}
	}
}

TEST(BlendAnimation, ChannelsPlayToTheirEndAndStayThere)
{
	Animated f;
	UActor* a = f.Actor;
	a->PlayBlendAnim(NameString("Wave"), 0, 1.0f, 0.2f);
	a->UpdateBlendAnimation(0.1f);
	EXPECT_FLOAT_EQ(a->BlendAnimFrame(0), -0.0625f);
	a->UpdateBlendAnimation(0.5f);
	// The remaining tween needs 0.1 seconds; the other 0.4 are dropped instead of being played,
	// which differs from the main animation.
	EXPECT_EQ(a->BlendAnimFrame(0), 0.0f);
	a->UpdateBlendAnimation(0.5f);
	EXPECT_FLOAT_EQ(a->BlendAnimFrame(0), 0.5f);
	a->UpdateBlendAnimation(1.0f);
	EXPECT_FLOAT_EQ(a->BlendAnimFrame(0), 0.875f);
	EXPECT_EQ(a->BlendAnimRate(0), 0.0f);
	// The role gate: 0 or 1 updates the copy's position and rate.
	EXPECT_FLOAT_EQ(a->SimBlendAnim(0).z, 8750.0f);
	EXPECT_EQ(a->SimBlendAnim(0).w, 0.0f);
	a->UpdateBlendAnimation(1.0f);
	EXPECT_FLOAT_EQ(a->BlendAnimFrame(0), 0.875f);
	// Reaching the end of a channel raises no AnimEnd.
	EXPECT_TRUE(f.Calls.empty());

	Animated g;
	g.Actor->RemoteRole() = 2;
	g.Actor->PlayBlendAnim(NameString("Wave"), 1, 1.0f, 0.0f);
	g.Actor->UpdateBlendAnimation(2.0f);
	EXPECT_FLOAT_EQ(g.Actor->BlendAnimFrame(1), 0.875f);
	// With a remote role of 2 the start still fills the copy, but updates don't touch it: the
	// channel has stopped while the copy keeps its rate of 10000.
	EXPECT_FLOAT_EQ(g.Actor->SimBlendAnim(1).w, 10000.0f);
}

// Where the channels differ from the main animation they are made to mirror it: TweenBlendAnim tweens
// from the captured pose, a speed-scaled rate takes the larger of speed and minimum rate, and a channel
// that ends its tween or play does not stop the later channels in that tick.
TEST(BlendAnimation, ChannelsMirrorTheMainAnimation)
{
	Animated f;
	UActor* a = f.Actor;
	a->BlendAnimSequence(2) = NameString("Run");
	a->BlendAnimFrame(2) = 0.25f;
	a->TweenBlendAnim(NameString("Wave"), 2, 0.5f);
	// Entry 0 belongs to the main animation, so channel 2 uses entry 3. Offset 21 is Run at 0.25,
	// which shows that the pose was captured before Wave replaced the sequence.
	EXPECT_EQ(a->AnimFrames[3].FrameOffsetA, 21);
	EXPECT_FLOAT_EQ(a->BlendAnimFrame(2), -0.125f);
	EXPECT_FLOAT_EQ(a->BlendTweenRate(2), 0.25f);
	// A last frame of 0 makes the channel stop there once the tween is over.
	EXPECT_EQ(a->BlendAnimLast(2), 0.0f);
	a->UpdateBlendAnimation(0.25f);
	EXPECT_FLOAT_EQ(a->BlendAnimFrame(2), -0.0625f);
	a->UpdateBlendAnimation(0.25f);
	EXPECT_EQ(a->BlendAnimFrame(2), 0.0f);
	a->UpdateBlendAnimation(1.0f);
	EXPECT_EQ(a->BlendAnimFrame(2), 0.0f);

	// Channel 0 ends in this tick; channels 1 and 3 still advance by the whole time.
	Animated g;
	UActor* b = g.Actor;
	b->PlayBlendAnim(NameString("Wave"), 0, 1.0f, 0.0f);
	b->BlendAnimFrame(0) = 0.8f;
	b->PlayBlendAnim(NameString("Wave"), 1, 1.0f, 0.0f);
	b->PlayBlendAnim(NameString("Wave"), 3, 1.0f, 0.0f);
	b->BlendAnimRate(3) = -0.01f;
	b->BlendAnimMinRate(3) = 0.5f;
	b->UpdateBlendAnimation(0.25f);
	EXPECT_FLOAT_EQ(b->BlendAnimFrame(0), 0.875f);
	// The start without a tween put it at 0.001, and 0.25 seconds at rate 1 are added.
	EXPECT_FLOAT_EQ(b->BlendAnimFrame(1), 0.251f);
	// Standing still, the minimum rate applies: 0.001 + 0.5 * 0.25 = 0.126.
	EXPECT_FLOAT_EQ(b->BlendAnimFrame(3), 0.126f);
	b->Velocity() = vec3(0, 100, 0);
	b->UpdateBlendAnimation(0.25f);
	// Speed 100 times 0.01 gives rate 1, above the minimum of 0.5, so 0.25 is added to 0.126.
	EXPECT_FLOAT_EQ(b->BlendAnimFrame(3), 0.376f);
}
