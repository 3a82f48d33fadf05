/*
 * Drives two kinds of scripted movement through TickPhysics: actors that follow a linked chain of
 * interpolation points (physics mode 8) and movers that glide between key positions (mode 9).
 * Chain and Follower set up the points and the actor, and Run then advances that one actor in
 * steps of 0.02 seconds. The events raised on the way collect in Events.Lines, which Ends reads
 * back, so a test clears that log after its setup and before the run it checks.
 */
#include "UObject/World/WorldFixture.h"

#include "UObject/World/UBrush.h"
#include "UObject/World/UKeypoint.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
	class PathAndMoverTest : public WorldFixture
	{
	protected:
		void SetUp() override
		{
			WorldFixture::SetUp();
			BuildRoomWithWall();
		}

		// A chain of points along x, 100 units apart, each linked to its neighbours.
		std::vector<UActor*> Chain(int count, float y = 0)
		{
			std::vector<UActor*> points;
			for (int i = 0; i < count; i++)
			{
				UActor* point = Spawn("InterpolationPoint", vec3(-900 + 100.0f * float(i), y, 0));
				point->Value<float>(PropOffsets_InterpolationPoint.RateModifier) = 1;
				point->Value<float>(PropOffsets_InterpolationPoint.GameSpeedModifier) = 1;
				point->Rotation() = Rotator(0, 1000 * i, 0);
				if (!points.empty())
				{
					points.back()->ObjectValue<UActor>(PropOffsets_InterpolationPoint.Next) = point;
					point->ObjectValue<UActor>(PropOffsets_InterpolationPoint.Prev) = points.back();
				}
				points.push_back(point);
			}
			return points;
		}

		UActor* Follower(UActor* start, float rate = 1)
		{
			UActor* actor = Spawn("Actor", start->Location());
			// Target holds the point where the current segment begins, so the follower starts on
			// that point with no progress along the segment.
			actor->Target() = start;
			actor->PhysRate() = rate;
			actor->PhysAlpha() = 0;
			actor->bInterpolating() = true;
			actor->SetPhysics(8);
			return actor;
		}

		void Run(UActor* actor, float seconds)
		{
			// Adding 0.5 rounds to the nearest step count, so 0.26 seconds gives 13 steps even if
			// the float product lands just below 13.
			for (int i = 0; i < int(seconds * 50 + 0.5f); i++)
				actor->TickPhysics(0.02f);
		}

		// The events raised between the points and the actor, as "POINT ACTOR" and "ACTOR POINT".
		std::vector<std::string> Ends()
		{
			std::vector<std::string> ends;
			for (const std::string& line : Lines("event InterpolateEnd "))
				ends.push_back(line.substr(std::string("event InterpolateEnd ").size()));
			return ends;
		}
	};

	std::string N(UActor* actor)
	{
		return actor->Name.ToString();
	}
}

TEST_F(PathAndMoverTest, AFollowerPassesEachPointOfAChainWithBothEventsAndStopsAtItsEnd)
{
	std::vector<UActor*> p = Chain(4);
	UActor* actor = Follower(p[0]);
	Events.Lines.clear();
	Run(actor, 4);
	std::vector<std::string> expected;
	// Four points make three segments. The end of a segment is reported for the point where it
	// began, so the last point raises nothing.
	for (int i = 0; i < 3; i++)
	{
		expected.push_back(N(p[i]) + " " + N(actor));
		expected.push_back(N(actor) + " " + N(p[i]));
	}
	EXPECT_EQ(Ends(), expected);
	EXPECT_EQ(actor->Target(), p[3]);
	EXPECT_EQ(actor->Physics(), 8);
	EXPECT_NEAR(actor->Location().x, p[2]->Location().x + 100, 0.01f);
	EXPECT_EQ(actor->Velocity(), vec3());

	// The first segment is straight: halfway along it the actor is halfway between the points.
	UActor* second = Follower(p[0]);
	Run(second, 0.5f);
	EXPECT_NEAR(second->Location().x, p[0]->Location().x + 50, 0.01f);
	// Neighbouring points differ by 1000 in yaw, so half a segment turns the actor by 500.
	EXPECT_EQ(second->Rotation().Yaw, 500);
	EXPECT_NEAR(second->Velocity().x, 100, 0.1f);
	// The middle segment blends four points; at its start the actor sits on its point.
	Run(second, 0.5f);
	EXPECT_NEAR(second->Location().x, p[1]->Location().x, 0.01f);
	Run(second, 0.26f);
	// Weight of a point by its distance from the actor, in segments. Measured from p[1], the four
	// points lie at -100, 0, 100 and 200. At 0.26 their weights are about 0.364, 0.966, 0.745 and
	// 0.059, which puts the actor 23.4 units along. At 0 the outer terms cancel, so it sits on
	// p[1].
	auto w = [](float x) { return (1 - x * x / 4) * (1 - x * x / 4); };
	float a = 0.26f;
	float blended = 100 * (-w(a + 1) + w(a - 1) + 2 * w(a - 2)) / (w(a + 1) + w(a) + w(a - 1) + w(a - 2));
	EXPECT_NEAR(second->Location().x, p[1]->Location().x + blended, 0.05f);
	// A straight move would give 26 units. This check keeps the blended value far enough away for
	// the tolerance above to tell the two apart.
	EXPECT_GT(std::fabs(blended - 26), 1);
}

TEST_F(PathAndMoverTest, SkippedPointsNeedVersion220AndARingOfThemEndsTheWalk)
{
	struct Case
	{
		int32_t Version;
		bool Skips;
	};
	const Case cases[] = { { 200, false }, { 436, true } };
	float y = -600;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Version);
		SetGame("UnrealTournament", c.Version);
		std::vector<UActor*> p = Chain(4, y);
		y += 300;
		p[1]->BoolValue(PropOffsets_InterpolationPoint.bSkipNextPath) = true;
		p[1]->Value<float>(PropOffsets_InterpolationPoint.GameSpeedModifier) = 3;
		UActor* actor = Follower(p[0]);
		Events.Lines.clear();
		World.LevelInfo->TimeDilation() = 1;
		Run(actor, 0.5f);
		// Half a second is 25 steps, but the expected speed is the one for the progress after 24
		// of them, 0.48. On the way from 1 to 3 that gives 1.96.
		EXPECT_NEAR(World.LevelInfo->TimeDilation(), c.Skips ? 1 + 2 * 0.48f : 1, 1e-4f);
		Run(actor, 0.6f);
		// After 55 steps, or 1.1 segments, one point has been passed. With skipping, the target
		// goes straight from p[0] to p[2], still with a single pair of events.
		EXPECT_EQ(actor->Target(), c.Skips ? p[2] : p[1]);
		EXPECT_EQ(Ends().size(), 2u);
	}
	World.LevelInfo->TimeDilation() = 1;

	// Two points that skip each other, and a rate no step can use up: the step still ends.
	std::vector<UActor*> ring = Chain(2, 600);
	for (UActor* point : ring)
		point->BoolValue(PropOffsets_InterpolationPoint.bSkipNextPath) = true;
	// Chain leaves the two ends open, so both directions are linked here to close the ring.
	ring[1]->ObjectValue<UActor>(PropOffsets_InterpolationPoint.Next) = ring[0];
	ring[0]->ObjectValue<UActor>(PropOffsets_InterpolationPoint.Prev) = ring[1];
	UActor* actor = Follower(ring[0], 1e30f);
	Events.Lines.clear();
	actor->TickPhysics(0.02f);
	EXPECT_FALSE(Ends().empty());

	// A target that is not a point is a cast error.
	UActor* lost = Follower(Spawn("Actor"));
	EXPECT_ANY_THROW(lost->TickPhysics(0.02f));
}

TEST_F(PathAndMoverTest, AMoverGlidesTowardItsKeyRaisesInterpolateEndOnceAndKeepsItsProgressWhenBlocked)
{
	struct Case
	{
		const char* What;
		uint8_t KeyNum;
		uint8_t Glide;
		float Seconds;
		float ExpectedZ;
		int32_t ExpectedYaw;
		bool Ended;
	};
	// Keys lie 100 units apart in z and share a yaw of 60000. Half of key 2 is 100 and half of key
	// 7 is 350. Smoothing turns 0.3 into 3 * 0.09 - 2 * 0.027 = 0.216, hence 43.2 and 12960. The
	// yaw runs through the whole 60000 rather than the short way back.
	const Case cases[] = {
		{ "halfway, linear", 2, 0, 0.5f, 100, 30000, false },
		{ "a key above 7 uses key 7", 9, 0, 0.5f, 350, 30000, false },
		{ "smoothed", 2, 1, 0.3f, 43.2f, 12960, false },
		{ "past the end", 2, 0, 2, 200, 60000, true },
	};
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		UActor* mover = World.SpawnMover("Door" + std::to_string(index), vec3(-800 + 200.0f * float(index), 0, 0), vec3(-20, -20, -20), vec3(20, 20, 20));
		index++;
		UMover* m = UObject::Cast<UMover>(mover);
		for (size_t k = 0; k < 8; k++)
		{
			m->KeyPos(k) = vec3(0, 0, 100.0f * float(k));
			m->KeyRot(k) = Rotator(0, 60000, 0);
		}
		m->Value<vec3>(PropOffsets_Mover.BasePos) = mover->Location();
		m->Value<vec3>(PropOffsets_Mover.OldPos) = mover->Location();
		m->Value<uint8_t>(PropOffsets_Mover.KeyNum) = c.KeyNum;
		m->Value<uint8_t>(PropOffsets_Mover.MoverGlideType) = c.Glide;
		mover->PhysRate() = 1;
		mover->bInterpolating() = true;
		mover->SetPhysics(9);
		Events.Lines.clear();
		Run(mover, c.Seconds);
		EXPECT_NEAR(mover->Location().z, c.ExpectedZ, 0.05f);
		EXPECT_NEAR(mover->Rotation().Yaw, c.ExpectedYaw, 2);
		EXPECT_EQ(Ends(), c.Ended ? std::vector<std::string>{ N(mover) + " None" } : std::vector<std::string>{});
		EXPECT_EQ(bool(mover->bInterpolating()), !c.Ended);
	}
	EXPECT_ANY_THROW(UObject::Cast<UMover>(World.SpawnMover("Spare", vec3(), vec3(-1, -1, -1), vec3(1, 1, 1)))->KeyPos(8));

	// A pawn above the mover that refuses to be pushed: the progress stays, also when it is already full,
	// and a handler that re-arms the finished mover does not hold the step.
	UActor* lift = World.SpawnMover("Lift", vec3(500, 0, 0), vec3(-20, -20, -20), vec3(20, 20, 20));
	UMover* m = UObject::Cast<UMover>(lift);
	m->KeyPos(1) = vec3(0, 0, 40);
	m->Value<vec3>(PropOffsets_Mover.BasePos) = lift->Location();
	m->Value<vec3>(PropOffsets_Mover.OldPos) = lift->Location();
	m->Value<uint8_t>(PropOffsets_Mover.KeyNum) = 1;
	lift->PhysRate() = 5;
	lift->bInterpolating() = true;
	lift->SetPhysics(9);
	// The pawn's bottom is at z = 21 and the lift's top at 20, so the first step of 4 units (a
	// tenth of 40) already runs into it.
	UActor* pawn = Solid("Pawn", vec3(500, 0, 60), 17, 39);
	Events.Results["EncroachingOn Lift"] = ExpressionValue::BoolValue(true);
	for (float alpha : { 0.0f, 1.0f })
	{
		lift->PhysAlpha() = alpha;
		Run(lift, 0.5f);
		EXPECT_EQ(lift->PhysAlpha(), alpha);
		EXPECT_EQ(lift->Location(), vec3(500, 0, 0));
	}
	Events.Results.erase("EncroachingOn Lift");
	pawn->Destroy();
	lift->PhysAlpha() = 0;
	// The handler refers to this test's locals, so it is removed again before they go out of
	// scope.
	Events.OnEvent = [&](const std::string& event, UObject* receiver, UObject*) {
		if (event == "InterpolateEnd" && receiver == lift)
			lift->bInterpolating() = true;
	};
	Events.Lines.clear();
	Run(lift, 2);
	EXPECT_EQ(lift->Location(), vec3(500, 0, 40));
	Events.OnEvent = nullptr;
}
