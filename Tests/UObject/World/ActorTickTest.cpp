/*
 * Drives single actors through Tick and whole levels through the fixture's Tick, then checks the
 * event lines recorded and the fields left behind. Events.Lines collects script events in the
 * order they are raised, and Events.OnEvent lets a test act in the middle of a tick, for instance
 * by destroying or spawning an actor. Tests that compare lines clear the earlier ones first, so
 * that their setup does not count. The last test needs no world and checks how a frame is cut into
 * physics steps.
 */
#include "UObject/World/WorldFixture.h"

#include "Support/BytecodeAssembler.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/UState.h"
#include "VM/Bytecode.h"
#include "VM/BytecodeTestSupport.h"
#include "VM/Frame.h"

#include <cmath>
#include <memory>

namespace
{
	using ActorTickTest = WorldFixture;
}

// Each firing takes one rate off the counter and the comparison is made again, so 0.35 at a rate
// of 0.1 fires three times and leaves 0.05. A timer that does not loop sets its rate to 0 after
// one firing and keeps the rest, 0.5 - 0.2 = 0.3. A handler that zeroes the rate ends the firing
// at once and leaves 0.25. With a rate of 0 the counter does not even advance.
TEST_F(ActorTickTest, TimerFiresOnAStrictExcessAndRereadsRateAndCounter)
{
	struct Case
	{
		float Rate;
		bool Loop;
		float Counter;
		float Dt;
		bool HandlerStops;
		int Fired;
		float CounterAfter;
		float RateAfter;
	};
	const Case cases[] = {
		{ 0.1f, true, 0.0f, 0.35f, false, 3, 0.05f, 0.1f },
		{ 0.2f, false, 0.0f, 0.5f, false, 1, 0.3f, 0.0f },
		// Equal is not past: the counter must exceed the rate.
		{ 0.1f, true, 0.05f, 0.05f, false, 0, 0.1f, 0.1f },
		{ 0.1f, true, 0.0f, 0.35f, true, 1, 0.25f, 0.0f },
		{ 0.0f, true, 0.0f, 0.35f, false, 0, 0.0f, 0.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "rate " << c.Rate << " dt " << c.Dt << " stops " << c.HandlerStops);
		UActor* actor = Spawn("Actor");
		actor->TimerRate() = c.Rate;
		actor->bTimerLoop() = c.Loop;
		actor->TimerCounter() = c.Counter;
		Events.OnEvent = [&](const std::string& event, UObject* receiver, UObject*) {
			if (event == "Timer" && c.HandlerStops)
				UObject::Cast<UActor>(receiver)->TimerRate() = 0.0f;
		};
		Events.Lines.clear();
		actor->Tick(c.Dt);
		EXPECT_EQ(int(Lines("event Timer").size()), c.Fired);
		EXPECT_NEAR(actor->TimerCounter(), c.CounterAfter, 1e-5f);
		EXPECT_EQ(actor->TimerRate(), c.RateAfter);
		// The handler holds c by reference, so it is removed before the iteration ends.
		Events.OnEvent = nullptr;
		actor->Destroy();
	}
}

TEST_F(ActorTickTest, OnlyAuthorityGetsTickAndStateCodeButEveryRoleAnimatesMovesAndTimes)
{
	for (uint8_t role : { uint8_t(0), uint8_t(1), uint8_t(4) })
	{
		SCOPED_TRACE(int(role));
		UActor* actor = Spawn("Actor");
		actor->Role() = role;
		actor->TimerRate() = 0.05f;
		actor->SetPhysics(5);
		actor->bFixedRotationDir() = true;
		actor->RotationRate() = Rotator(0, 1000, 0);
		std::shared_ptr<Frame> frame = StoppingStateFrame(actor);
		Events.Lines.clear();
		actor->Tick(0.1f);
		bool authority = role > 1;
		EXPECT_EQ(Lines("event Tick").size(), authority ? 1u : 0u);
		if (authority)
		{
			EXPECT_EQ(Lines("event Tick")[0], "event Tick " + actor->Name.ToString() + " 0.1");
		}
		// LatentState turns to 1 when the state code has run into its stop, and stays 0 when the
		// code was not run.
		EXPECT_EQ(frame->LatentState, authority ? 1 : 0);
		// 0.1 exceeds the rate of 0.05 once and the 0.05 left over does not, so one firing is
		// right whether or not the timer loops.
		EXPECT_EQ(Lines("event Timer").size(), 1u);
		EXPECT_EQ(actor->Rotation().Yaw, 100);
		actor->Destroy();
	}
}

TEST_F(ActorTickTest, AStateThatIgnoresTickGetsNone)
{
	UActor* actor = Spawn("Actor");
	std::shared_ptr<Frame> frame = StoppingStateFrame(actor);
	// Despite its name, the mask lets an event through when its bit is set, so clearing the bit is
	// what makes the state ignore Tick.
	static_cast<UState*>(frame->Func)->IgnoreMask &= ~(uint64_t(1) << int(EventName::Tick));
	Events.Lines.clear();
	actor->Tick(0.1f);
	EXPECT_TRUE(Lines("event Tick").empty());
	// The state code still runs.
	EXPECT_EQ(frame->LatentState, 1);
}

// LatentState says what the state code waits for: 2 is a sleep, 3 the end of an animation, 4 an
// interpolation, and 1 means it has stopped. A wait that ends in a tick lets the code go on to its
// stop in that same tick.
TEST_F(ActorTickTest, FinishedWaitsLetTheStateCodeRunInTheSameTick)
{
	struct Case
	{
		int32_t Latent;
		float SleepLeft;
		bool Interpolating;
		float Dt;
		int32_t LatentAfter; // 1: the state code ran and stopped
		float SleepAfter;
	};
	const Case cases[] = {
		{ 2, 0.0f, false, 0.1f, 1, 0.0f },  // Sleep(0) ends in the first tick
		{ 2, 0.5f, false, 0.2f, 2, 0.3f },  // still sleeping
		{ 2, 0.2f, false, 0.5f, 1, 0.0f },  // overslept: stored as 0
		{ 2, std::nanf(""), false, 0.1f, 1, 0.0f }, // a NaN time left has run out
		{ 4, 0.0f, true, 0.1f, 4, 0.0f },   // still interpolating
		{ 4, 0.0f, false, 0.1f, 1, 0.0f },  // interpolation over
		{ 3, 0.0f, false, 0.1f, 3, 0.0f },  // another latent action waits on
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "latent " << c.Latent << " left " << c.SleepLeft);
		UActor* actor = Spawn("Actor");
		std::shared_ptr<Frame> frame = StoppingStateFrame(actor);
		frame->LatentState = c.Latent;
		actor->SleepTimeLeft = c.SleepLeft;
		actor->bInterpolating() = c.Interpolating;
		// A FinishAnim wait ends once the animation has stopped; give it one that plays on.
		actor->AnimRate() = 1.0f;
		actor->AnimLast() = 100.0f;
		actor->Tick(c.Dt);
		EXPECT_EQ(frame->LatentState, c.LatentAfter);
		// A NaN left in SleepTimeLeft would fail here, because NaN is near no number; the finished
		// sleep has to store 0.
		EXPECT_NEAR(actor->SleepTimeLeft, c.SleepAfter, 1e-6f);
		actor->Destroy();
	}
}

TEST_F(ActorTickTest, DeusExMeasuresTheDistanceToTheLocalPlayersPawn)
{
	SetGame("DeusEx", 1112);
	UActor* actor = Spawn("Actor", vec3(300, 400, 0));
	actor->DistanceFromPlayer() = 7.0f;
	// No player yet: the distance stays.
	actor->Tick(0.01f);
	EXPECT_EQ(actor->DistanceFromPlayer(), 7.0f);

	UActor* pawn = Spawn("PlayerPawn", vec3(0, 0, 0));
	UPlayer* player = UObject::Cast<UPlayer>(CollisionWorld::Packages().GetPackage(NameString("Transient"))->NewObject(
		NameString("Player0"), WorldEventRecorder::EngineClass("Player"), ObjectFlags::NoFlags, true));
	player->Actor() = UObject::Cast<UPlayerPawn>(pawn);
	RunningWorld world;
	world.LocalPlayer = player;
	// While the scope lives, the tick finds the local player through world. It lives to the end of
	// the test, so in the last check a player is present and the game alone accounts for the
	// unchanged distance.
	RunningWorldScope scope(world);
	actor->Tick(0.01f);
	// Offsets of 300 and 400 are the legs of a right triangle whose long side is 500.
	EXPECT_FLOAT_EQ(actor->DistanceFromPlayer(), 500.0f);

	// Other games leave it alone.
	SetGame("UnrealTournament", 436);
	actor->DistanceFromPlayer() = 7.0f;
	actor->Tick(0.01f);
	EXPECT_EQ(actor->DistanceFromPlayer(), 7.0f);
}

// child is spawned before owner, so list order alone would tick it first; the walk has to turn to
// the owner before it ticks child.
TEST_F(ActorTickTest, OwnersTickFirstAndEveryActorOnce)
{
	UActor* child = Spawn("Actor");
	UActor* owner = Spawn("Actor");
	UActor* loner = Spawn("Actor");
	child->SetOwner(owner);
	Events.Lines.clear();
	Tick(0.1f);
	EXPECT_EQ(Lines("event Tick"), (std::vector<std::string>{ "event Tick " + owner->Name.ToString() + " 0.1",
										"event Tick " + child->Name.ToString() + " 0.1", "event Tick " + loner->Name.ToString() + " 0.1" }));

	// A loop that a map stored is ticked once round.
	child->Owner() = loner;
	// Written directly to close the circle child, loner, child. Going up the owners has to stop at
	// an actor already reached, or it would not end.
	loner->Owner() = child;
	Events.Lines.clear();
	Tick(0.1f);
	EXPECT_EQ(Lines("event Tick").size(), 3u);
}

// The destroyed first leaves an empty entry to pass over. When the walk comes to child, its owner
// is ticked before it and the handler destroys child there, so child has to be checked again
// before its own turn.
TEST_F(ActorTickTest, AnActorDestroyedByItsOwnersTickIsSkippedAndTheListIsCompacted)
{
	UActor* first = Spawn("Actor");
	UActor* child = Spawn("Actor");
	UActor* owner = Spawn("Actor");
	UActor* last = Spawn("Actor");
	child->SetOwner(owner);
	first->Destroy();
	Events.OnEvent = [&](const std::string& event, UObject* receiver, UObject*) {
		if (event == "Tick" && receiver == owner)
			child->Destroy();
	};
	// TickParity flips once per level tick, so after the second tick below it is back at this
	// value.
	bool parity = World.Level->TickParity;
	Events.Lines.clear();
	Tick(0.1f);
	EXPECT_EQ(Lines("event Tick"), (std::vector<std::string>{ "event Tick " + owner->Name.ToString() + " 0.1", "event Tick " + last->Name.ToString() + " 0.1" }));
	EXPECT_NE(World.Level->TickParity, parity);
	ASSERT_EQ(World.Level->Actors.size(), 3u);
	// Compaction moves actors to lower slots, and ActorIndex has to follow or it would point at
	// the wrong entry.
	for (size_t i = 0; i < World.Level->Actors.size(); i++)
		EXPECT_EQ(World.Level->Actors[i]->ActorIndex, int32_t(i));

	// An empty list stays empty and the parity still flips.
	World.Level->Actors.clear();
	Tick(0.1f);
	EXPECT_TRUE(World.Level->Actors.empty());
	EXPECT_EQ(World.Level->TickParity, parity);
}

// 0.5 less two ticks of 0.2 leaves 0.1. The third tick would take it to -0.1, which is stored as 0
// and ends the actor. remote has role 1, so its time stands still.
TEST_F(ActorTickTest, LifeSpanCountsDownAtAuthorityAndExpiresAtZero)
{
	UActor* actor = Spawn("Actor");
	UActor* remote = Spawn("Actor");
	actor->LifeSpan() = 0.5f;
	remote->LifeSpan() = 0.5f;
	remote->Role() = 1;
	std::string name = actor->Name.ToString();
	Events.Lines.clear();
	Tick(0.2f, 2);
	EXPECT_TRUE(Lines("event Expired").empty());
	EXPECT_NEAR(actor->LifeSpan(), 0.1f, 1e-6f);
	Tick(0.2f);
	EXPECT_EQ(Lines("event Expired"), std::vector<std::string>{ "event Expired " + name });
	EXPECT_EQ(Lines("event Destroyed"), std::vector<std::string>{ "event Destroyed " + name });
	EXPECT_EQ(actor->LifeSpan(), 0.0f);
	EXPECT_TRUE(actor->bDeleteMe());
	EXPECT_EQ(remote->LifeSpan(), 0.5f);
}

TEST_F(ActorTickTest, AnActorSpawnedByATickedActorWaitsForTheNextTick)
{
	UActor* spawner = Spawn("Actor");
	UActor* spawned = nullptr;
	Events.OnEvent = [&](const std::string& event, UObject* receiver, UObject*) {
		// Without the check on spawned, the second tick would spawn another actor and overwrite
		// the pointer.
		if (event == "Tick" && receiver == spawner && !spawned)
			spawned = spawner->Spawn(WorldEventRecorder::EngineClass("Actor"));
	};
	Events.Lines.clear();
	Tick(0.1f);
	ASSERT_NE(spawned, nullptr);
	EXPECT_EQ(Lines("event Tick").size(), 1u);
	Events.Lines.clear();
	Tick(0.1f);
	EXPECT_EQ(Lines("event Tick").size(), 2u);
}

// The pawn has a player object, so it gets PlayerInput after its Tick. With bPlayersOnly set,
// plain drops out. When the level's Tick is passed true, the pawn loses its Tick event too but
// still gets PlayerInput, while the bAlwaysTick actor goes on as before.
TEST_F(ActorTickTest, PausedAndPlayersOnlyLevelsTickOnlyPlayersAndAlwaysTickActors)
{
	UActor* plain = Spawn("Actor");
	UActor* always = Spawn("Actor");
	always->bAlwaysTick() = true;
	UActor* pawn = Spawn("PlayerPawn");
	UObject* player = CollisionWorld::Packages().GetPackage(NameString("Transient"))->NewObject(NameString("Viewport0"),
		WorldEventRecorder::EngineClass("Viewport"), ObjectFlags::NoFlags, true);
	pawn->Value<UObject*>(PropOffsets_PlayerPawn.Player) = player;
	// A None entry is passed over in every walk.
	Spawn("Actor")->Destroy();
	auto ticked = [&]() {
		std::vector<std::string> names;
		for (const std::string& line : Events.Take())
		{
			// Cuts the leading word and the trailing time, so that "event Tick Actor0 0.1" becomes
			// "Tick Actor0".
			if (line.rfind("event Tick ", 0) == 0 || line.rfind("event PlayerInput ", 0) == 0)
				names.push_back(line.substr(6, line.rfind(' ') - 6));
		}
		return names;
	};
	std::string p = pawn->Name.ToString(), a = always->Name.ToString();
	// Take hands over the lines and empties the record, so what spawning raised does not reach the
	// first check.
	Events.Take();

	World.Level->Tick(false, 0.1f);
	EXPECT_EQ(ticked(), (std::vector<std::string>{ "Tick " + plain->Name.ToString(), "Tick " + a, "Tick " + p, "PlayerInput " + p }));

	World.LevelInfo->bPlayersOnly() = true;
	World.Level->Tick(false, 0.1f);
	EXPECT_EQ(ticked(), (std::vector<std::string>{ "Tick " + a, "Tick " + p, "PlayerInput " + p }));

	World.LevelInfo->bPlayersOnly() = false;
	World.Level->Tick(true, 0.1f);
	EXPECT_EQ(ticked(), (std::vector<std::string>{ "Tick " + a, "PlayerInput " + p }));
}

// Next writes the length of the coming step and returns false once the frame is used up. 0.05 s
// gives 0.02, 0.02 and 0.01. A zero or negative frame gives no step, so last keeps its starting 0.
TEST(PhysicsSubSteps, CutAFrameIntoStepsOfAtMostTwoHundredths)
{
	struct Case
	{
		float Dt;
		int Steps;
		float Last;
	};
	// A 1 s frame counts down to a rest of 3.9e-7 s, which would be a 51st step; it ends the frame instead.
	const Case cases[] = {
		{ 0.05f, 3, 0.01f }, { 1.0f, 50, 0.02f }, { 0.02f, 1, 0.02f }, { 0.0f, 0, 0.0f }, { -0.5f, 0, 0.0f }, { 0.001f, 1, 0.001f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Dt);
		PhysicsSubSteps steps(c.Dt);
		int count = 0;
		float last = 0.0f;
		for (float step = 0; steps.Next(step);)
		{
			count++;
			last = step;
		}
		EXPECT_EQ(count, c.Steps);
		EXPECT_NEAR(last, c.Last, 1e-6f);
	}
}
