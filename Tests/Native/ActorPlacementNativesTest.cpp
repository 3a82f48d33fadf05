/*
 * Calls the NActor natives for spawning, collision, movement, timers and waiting on actors in a
 * small world, a room with a wall. Results come back through out parameters: BoolSlot holds the
 * bool answers, and Events records the script events, which tests clear just before the call they
 * watch. Many checks first put a value in place that the call has to overwrite, so that a native
 * which does nothing cannot pass. Wrong arguments are checked by the beginning of the error they
 * raise.
 */
#include "Native/NActor.h"

#include "UObject/World/WorldFixture.h"

#include "NativeTestSupport.h"
#include "Support/ErrorText.h"
#include "UObject/World/UDecal.h"
#include "UObject/Resources/UMesh.h"
#include "Utils/GC.h"
#include "VM/Frame.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace
{
	class ActorPlacementNatives : public WorldFixture
	{
	protected:
		void SetUp() override
		{
			WorldFixture::SetUp();
			BuildRoomWithWall();
		}

		// For natives that take nothing but the object and give back a bool, such as Destroy.
		bool Bool(void (*native)(UObject*, BitfieldBool&), UObject* self)
		{
			BoolSlot slot;
			native(self, slot.Ref);
			return slot.Check();
		}

		// Gives the class as a plain UObject, the type the natives take. Tests also pass it where
		// an actor is expected, as an object of the wrong kind.
		UObject* Class(const std::string& name) { return WorldEventRecorder::EngineClass(name); }
	};

	// Whether the action raises an error whose first line starts with the text.
	bool Raises(const std::function<void()>& action, const std::string& text)
	{
		return FirstErrorLine(action).rfind(text, 0) == 0;
	}
}

TEST_F(ActorPlacementNatives, SpawnTakesAnOmittedOwnerANoneOwnerAndAnActorOwner)
{
	UActor* spawner = Spawn("Actor", vec3(0, 0, 0));
	UActor* owner = Spawn("Actor", vec3(-100, 0, 0));
	UObject* omitted = nullptr;
	UObject* none = nullptr;
	UObject* owned = nullptr;
	// An empty optional is an argument left out, while nullptr in the next call is None passed on
	// purpose. Both must end without an owner and without an error.
	NActor::Spawn(spawner, Class("Actor"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, omitted);
	NActor::Spawn(spawner, Class("Actor"), nullptr, std::nullopt, std::nullopt, std::nullopt, none);
	// Drops the events of the first two spawns, so the check below sees only what the spawn with
	// an owner raised.
	Events.Lines.clear();
	NActor::Spawn(spawner, Class("Pawn"), owner, NameString("Guard"), vec3(-200, 50, 0), Rotator(0, 16384, 0), owned);

	ASSERT_NE(omitted, nullptr);
	ASSERT_NE(none, nullptr);
	EXPECT_EQ(UObject::Cast<UActor>(omitted)->Owner(), nullptr);
	EXPECT_EQ(UObject::Cast<UActor>(none)->Owner(), nullptr);
	// Absent tag, location and rotation take the class name and the spawner's placement.
	EXPECT_EQ(UObject::Cast<UActor>(omitted)->Tag(), NameString("Actor"));
	EXPECT_EQ(UObject::Cast<UActor>(omitted)->Location(), spawner->Location());

	UActor* pawn = UObject::Cast<UActor>(owned);
	ASSERT_NE(pawn, nullptr);
	EXPECT_EQ(pawn->Owner(), owner);
	EXPECT_EQ(pawn->Tag(), NameString("Guard"));
	EXPECT_EQ(pawn->Location(), vec3(-200, 50, 0));
	EXPECT_EQ(pawn->Rotation().Yaw, 16384);
	EXPECT_EQ(Lines("event GainedChild"), std::vector<std::string>({ "event GainedChild " + owner->Name.ToString() + " " + pawn->Name.ToString() }));

	// A class argument that is not a class, and an owner that is not an actor, are cast errors.
	UObject* result = nullptr;
	auto spawn = [&](UObject* self, UObject* cls, std::optional<UObject*> with) {
		// The arguments are captured by value because they end with the outer call, before the
		// returned action runs; result belongs to the test and is captured by reference.
		return [=, &result] { NActor::Spawn(self, cls, with, std::nullopt, std::nullopt, std::nullopt, result); };
	};
	// Three wrong calls: an actor where the class belongs, a class where the owner belongs, and
	// None as the spawner.
	EXPECT_TRUE(Raises(spawn(spawner, owner, std::nullopt), "Could not cast object"));
	EXPECT_TRUE(Raises(spawn(spawner, Class("Actor"), Class("Pawn")), "Could not cast object"));
	EXPECT_TRUE(Raises(spawn(nullptr, Class("Actor"), std::nullopt), "Accessed None"));
}

TEST_F(ActorPlacementNatives, SetCollisionKeepsTheFlagsItIsNotGiven)
{
	UActor* actor = Solid("Actor", vec3(0, 0, 0), 10, 10);
	// A mix of true and false, so filling in one fixed default for all omitted flags would change
	// at least one of them.
	actor->SetCollision(true, false, true);
	NActor::SetCollision(actor, std::nullopt, std::nullopt, std::nullopt);
	EXPECT_TRUE(actor->bCollideActors());
	EXPECT_FALSE(actor->bBlockActors());
	EXPECT_TRUE(actor->bBlockPlayers());

	NActor::SetCollision(actor, false, std::nullopt, std::nullopt);
	EXPECT_FALSE(actor->bCollideActors());
	EXPECT_FALSE(actor->bBlockActors());
	EXPECT_TRUE(actor->bBlockPlayers());
	// An actor that no longer collides must also leave the collision hash, or searches there would
	// still find it.
	EXPECT_FALSE(actor->InCollisionHash);
}

TEST_F(ActorPlacementNatives, IsOverlappingIsFalseForNoneAndLastRenderedIsZeroButForDecals)
{
	UActor* a = Solid("Actor", vec3(0, 0, 0), 20, 20);
	UActor* b = Solid("Actor", vec3(10, 0, 0), 20, 20);
	BoolSlot slot;
	// The centres are 10 apart and the radii add up to 40, so the two overlap. The slot then holds
	// true, and the None call below has to write false over it.
	NActor::IsOverlapping(a, b, slot.Ref);
	EXPECT_TRUE(slot.Check());
	NActor::IsOverlapping(a, nullptr, slot.Ref);
	EXPECT_FALSE(slot.Check());

	// Starts at -1 so that the 0 for an actor that is no decal is seen to be written.
	float rendered = -1.0f;
	NActor::LastRendered(a, rendered);
	EXPECT_EQ(rendered, 0.0f);
	UActor* decal = Spawn("Decal");
	ASSERT_NE(UObject::TryCast<UDecal>(decal), nullptr);
	decal->Value<float>(PropOffsets_Decal.LastRenderedTime) = 12.5f;
	NActor::LastRendered(decal, rendered);
	EXPECT_EQ(rendered, 12.5f);
}

TEST_F(ActorPlacementNatives, ErrorLogsThenDestroysEvenWithAnEmptyMessage)
{
	for (const std::string message : { "bad state", "" })
	{
		SCOPED_TRACE(message);
		UActor* actor = Spawn("Actor");
		// The log may already hold such lines from earlier, so only the increase by one is
		// checked.
		size_t before = LogCount("Error: " + message);
		Events.Lines.clear();
		NActor::Error(actor, message);
		EXPECT_EQ(LogCount("Error: " + message), before + 1);
		EXPECT_TRUE(actor->bDeleteMe());
		EXPECT_EQ(Lines("event Destroyed").size(), 1u);
	}
	// A static actor refuses to go; the line is logged all the same.
	UActor* fixed = Spawn("Actor");
	fixed->bStatic() = true;
	NActor::Error(fixed, "static");
	EXPECT_FALSE(fixed->bDeleteMe());
	// Destroy called directly gives the same refusal as an answer.
	EXPECT_FALSE(Bool(&NActor::Destroy, fixed));
}

TEST_F(ActorPlacementNatives, GetBoundingBoxUsesTheKeptBoxUnlessAskedForAFreshOrTestPlacement)
{
	UMesh* mesh = GC::New<UMesh>(NameString("SlabMesh"), nullptr, ObjectFlags::NoFlags);
	// The box is 20 by 10 by 2, a different length on each axis, so a quarter turn that swaps X
	// and Y cannot go unnoticed.
	mesh->Bounds = BoundingBox(vec3(-10, -5, -1), vec3(10, 5, 1));
	mesh->Scale = vec3(1, 1, 1);
	mesh->ComputeMeshTransform();
	UActor* actor = Spawn("Actor", vec3(0, 0, 0));
	actor->DrawType() = 2;
	actor->Mesh() = mesh;
	actor->DrawScale() = 1.0f;
	// Called for its effect on RenderBounds. The scale is changed only after the copy is taken, so
	// the kept box is now out of date and can be told from a fresh one.
	actor->GetBoundingBox();
	const BoundingBox kept = actor->RenderBounds;
	actor->DrawScale() = 2.0f;

	vec3 min(-7, -7, -7), max(7, 7, 7);
	BoolSlot slot;
	// With nothing asked for, the old box comes back although the scale has doubled, and it
	// replaces the corners of 7.
	NActor::GetBoundingBox(actor, min, max, std::nullopt, std::nullopt, std::nullopt, slot.Ref);
	EXPECT_TRUE(slot.Check());
	EXPECT_EQ(min, kept.Min);
	EXPECT_EQ(max, kept.Max);

	// Asking for a fresh box also stores it in RenderBounds; with twice the scale it is twice as
	// wide as the kept one.
	NActor::GetBoundingBox(actor, min, max, true, std::nullopt, std::nullopt, slot.Ref);
	EXPECT_EQ(min, actor->RenderBounds.Min);
	EXPECT_EQ(max, actor->RenderBounds.Max);
	EXPECT_NEAR(max.x - min.x, 2 * (kept.Max.x - kept.Min.x), 1e-3f);
	const vec3 freshMin = min, freshMax = max;

	// A test placement turns the fresh box a quarter (+X toward +Y) and moves it to the test location.
	NActor::GetBoundingBox(actor, min, max, std::nullopt, vec3(0, 0, 50), Rotator(0, 16384, 0), slot.Ref);
	EXPECT_TRUE(slot.Check());
	// A yaw of 16384 is a quarter of 65536 and takes (x, y) to (-y, x), so the new lowest x comes
	// from the old highest y. A fresh box from (-20, -10, -2) to (20, 10, 2) becomes (-10, -20,
	// 48) to (10, 20, 52).
	const vec3 expectedMin(-freshMax.y, freshMin.x, freshMin.z + 50), expectedMax(-freshMin.y, freshMax.x, freshMax.z + 50);
	for (int i = 0; i < 3; i++)
	{
		EXPECT_NEAR(min[i], expectedMin[i], 1e-3f) << i;
		EXPECT_NEAR(max[i], expectedMax[i], 1e-3f) << i;
	}

	// None answers false and leaves the corners alone.
	vec3 untouched(1, 2, 3);
	NActor::GetBoundingBox(nullptr, untouched, untouched, true, std::nullopt, std::nullopt, slot.Ref);
	EXPECT_FALSE(slot.Check());
	EXPECT_EQ(untouched, vec3(1, 2, 3));
}

TEST_F(ActorPlacementNatives, SetTimerStoresOnlyAPositiveRateAndALevelWithANaNTimerRaisesNoTimer)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case
	{
		float Rate;
		bool Loop;
		float RateAfter;
		int Fired; // Timer events in three ticks of 0.3 s
	};
	// Three ticks make 0.9 s. A looping rate of 0.5 fires once, at 0.6 s, as the next time, 1.0 s,
	// is not reached. The rate of 0.2 without a loop fires once and is then set to 0. The other
	// rates are not above 0, which for NaN holds because every such comparison with it is false.
	const Case cases[] = {
		{ 0.5f, true, 0.5f, 1 },
		{ 0.2f, false, 0.0f, 1 },
		{ 0.0f, true, 0.0f, 0 },
		{ -1.0f, true, 0.0f, 0 },
		{ nan, true, 0.0f, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Rate);
		UActor* actor = Spawn("Actor");
		// A leftover count that SetTimer has to clear; if it stayed, the new timer would fire too
		// early.
		actor->TimerCounter() = 3.0f;
		NActor::SetTimer(actor, c.Rate, c.Loop);
		EXPECT_EQ(actor->TimerCounter(), 0.0f);
		EXPECT_EQ(bool(actor->bTimerLoop()), c.Loop);
		if (c.Fired == 0)
		{
			// Looked at before the ticks, so the 0 comes from SetTimer and not from a timer that
			// has run out.
			EXPECT_EQ(actor->TimerRate(), 0.0f);
		}
		Events.Lines.clear();
		Tick(0.3f, 3);
		EXPECT_EQ(int(Lines("event Timer " + actor->Name.ToString()).size()), c.Fired);
		EXPECT_EQ(actor->TimerRate(), c.RateAfter);
		actor->Destroy();
	}
}

TEST_F(ActorPlacementNatives, SleepAndFinishInterpolationWaitOnlyInAStateFrame)
{
	UActor* actor = Spawn("Actor");
	// Without a state frame the time is stored, but there is no state code to hold up, and no
	// frame is made for it.
	NActor::Sleep(actor, 2.5f);
	EXPECT_EQ(actor->SleepTimeLeft, 2.5f);
	EXPECT_EQ(actor->StateFrame, nullptr);
	NActor::FinishInterpolation(actor);

	actor->StateFrame = std::make_shared<Frame>();
	NActor::Sleep(actor, 1.0f);
	// Each kind of wait leaves its own number in LatentState: 2 for Sleep, 4 for
	// FinishInterpolation, which replaces the earlier one.
	EXPECT_EQ(actor->StateFrame->LatentState, 2);
	EXPECT_EQ(actor->SleepTimeLeft, 1.0f);
	NActor::FinishInterpolation(actor);
	EXPECT_EQ(actor->StateFrame->LatentState, 4);

	// A time that never runs out, or is over already, ends the wait at once: the state code goes on.
	for (float seconds : { std::nanf(""), -1.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
	{
		SCOPED_TRACE(seconds);
		// Starts with no wait and 3 seconds left over, so the call must clear the time without
		// beginning a wait.
		actor->StateFrame->LatentState = 0;
		actor->SleepTimeLeft = 3.0f;
		NActor::Sleep(actor, seconds);
		EXPECT_EQ(actor->StateFrame->LatentState, 0);
		EXPECT_EQ(actor->SleepTimeLeft, 0.0f);
	}

	// Only actors sleep.
	EXPECT_TRUE(Raises([&] { NActor::Sleep(World.Level, 1.0f); }, "Could not cast object"));
}

TEST_F(ActorPlacementNatives, MovesAndPlacementsAnswerWhatTheActorDid)
{
	UActor* actor = Solid("Actor", vec3(0, 0, 0), 10, 10);
	BoolSlot slot;
	// The radius is 10 and the wall's face is at x = 100, so the centre can get no further than
	// about 90. This move ends at 50 and is free; the next one would end at 150 and is blocked.
	NActor::Move(actor, vec3(50, 0, 0), slot.Ref);
	EXPECT_TRUE(slot.Check());
	// The wall's face is at x = 100: a move into it stops short.
	NActor::Move(actor, vec3(100, 0, 0), slot.Ref);
	EXPECT_FALSE(slot.Check());
	// Away from the wall, so that the larger cylinder set next has room as well.
	NActor::SetLocation(actor, vec3(-300, 0, 0), slot.Ref);
	EXPECT_TRUE(slot.Check());
	EXPECT_EQ(actor->Location(), vec3(-300, 0, 0));
	NActor::SetCollisionSize(actor, 30, 40, slot.Ref);
	EXPECT_TRUE(slot.Check());
	EXPECT_EQ(actor->CollisionRadius(), 30.0f);

	UActor* base = Spawn("Actor", vec3(-300, 0, -100));
	NActor::SetBase(actor, base);
	EXPECT_EQ(actor->Base(), base);
	// None is a valid base and takes the actor off the old one.
	NActor::SetBase(actor, nullptr);
	EXPECT_EQ(actor->Base(), nullptr);
	NActor::SetOwner(actor, base);
	EXPECT_EQ(actor->Owner(), base);
	// The class is an object but no actor, so the cast fails.
	EXPECT_TRUE(Raises([&] { NActor::SetOwner(actor, Class("Actor")); }, "Could not cast object"));

	// Deus Ex's second SetPhysics argument is not looked at.
	NActor::SetPhysics(actor, 2, Class("Actor"));
	EXPECT_EQ(actor->Physics(), 2);
}
