/*
 * Moves, turns and places actors in a room with a wall, and checks where they end up and which
 * events were raised on the way. Most tests go through MoveWithCollision, whose CollisionHit gives
 * in Time the part of the move that was made: 1 for all of it, 0 for a move refused or taken back.
 * Moving or turning a base also carries the actors in its BasedActors. The last two tests turn to
 * the collision hash and to the AI event lists.
 */
#include "UObject/World/WorldFixture.h"

#include "Support/ErrorText.h"
#include "UObject/World/UPawn.h"
#include "Utils/Logger.h"

#include <cmath>

namespace
{
	// In the room with a wall of the fixture.
	class MoveTest : public WorldFixture
	{
	protected:
		// The base SetUp comes first, since the room is built in the world it prepares.
		void SetUp() override
		{
			WorldFixture::SetUp();
			BuildRoomWithWall();
		}

		// A mover whose brush is a 100-unit box around its location, colliding and blocking.
		UActor* Lift(const vec3& at)
		{
			UActor* lift = World.SpawnMover("Lift", at, vec3(-50, -50, -50), vec3(50, 50, 50));
			// The cylinder covers the box sideways, whose corners are about 70.7 from the axis.
			lift->CollisionRadius() = 80;
			lift->CollisionHeight() = 80;
			// The size before the append is the slot the mover is about to get, so ActorIndex and
			// the list agree.
			lift->ActorIndex = int32_t(World.Level->Actors.size());
			World.Level->Actors.push_back(lift);
			return lift;
		}

		static void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-3f)
		{
			for (int i = 0; i < 3; i++)
				EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
		}
	};
}

// The two flags are set back one after the other, so that each is the sole reason for its refusal.
// A refused move reports Time 0 and no actor. A move too small to matter reports Time 1 as if it
// had been made, though the location stays exactly the same.
TEST_F(MoveTest, StaticImmovableAndTinyMovesChangeNothing)
{
	UActor* actor = Solid("Pawn", vec3(), 10, 10);
	actor->bStatic() = true;
	CollisionHit refused = actor->MoveWithCollision(vec3(10, 0, 0));
	EXPECT_EQ(refused.Time, 0.0f);
	EXPECT_EQ(refused.Actor, nullptr);
	actor->bStatic() = false;
	actor->bMovable() = false;
	EXPECT_EQ(actor->MoveWithCollision(vec3(10, 0, 0)).Time, 0.0f);
	actor->bMovable() = true;
	Events.Lines.clear();
	CollisionHit tiny = actor->MoveWithCollision(vec3(0.00001f, 0, 0));
	EXPECT_EQ(tiny.Time, 1.0f);
	EXPECT_TRUE(Events.Lines.empty());
	EXPECT_EQ(actor->Location(), vec3());

	// The natives' senses: Move is true for a whole move, MoveSmooth for one that was stopped or slid.
	EXPECT_TRUE(actor->Move(vec3()));
	EXPECT_FALSE(actor->MoveSmooth(vec3()));
	EXPECT_FALSE(actor->Move(vec3(500, 0, 0)));
}

// A test move reports the same Time as the real one but leaves the pawn in place. The pawn stops
// at x = 79, which with a radius of 20 puts its side at 99. World geometry is reported as the
// level info.
TEST_F(MoveTest, AWallStopsAPawnWithoutABumpAndATestMoveMovesNothing)
{
	UActor* pawn = Solid("Pawn", vec3(0, 0, 0), 20, 20);
	CollisionHit probe = pawn->MoveWithCollision(vec3(200, 0, 0), true);
	EXPECT_EQ(pawn->Location(), vec3());
	Events.Lines.clear();
	CollisionHit hit = pawn->MoveWithCollision(vec3(200, 0, 0));
	EXPECT_EQ(probe.Time, hit.Time);
	EXPECT_LT(hit.Time, 1.0f);
	EXPECT_EQ(hit.Actor, World.LevelInfo);
	ExpectNear(hit.Normal, vec3(-1, 0, 0));
	ExpectNear(pawn->Location(), vec3(79, 0, 0), 1e-2f);
	EXPECT_TRUE(Lines("event Bump").empty());

	// A mover without a brush is traced like any actor.
	UActor* door = Solid("Mover", vec3(0, 300, 0), 20, 20);
	EXPECT_EQ(door->MoveWithCollision(vec3(200, 0, 0)).Actor, World.LevelInfo);
	EXPECT_NEAR(door->Location().x, 79.0f, 1e-2f);

	// Sliding along the wall keeps the part of the move that runs along it.
	CollisionHit slid = pawn->MoveSmoothWithCollision(vec3(50, 50, 0));
	// Time is 1 although the wall took the x part of the move, so Time alone does not tell a slide
	// from a free move.
	EXPECT_EQ(slid.Time, 1.0f);
	EXPECT_NEAR(pawn->Location().x, 79.0f, 0.5f);
	EXPECT_NEAR(pawn->Location().y, 50.0f, 0.5f);
}

// A pair with a PlayerPawn needs bBlockPlayers on both sides, and a plain pair such as Pawn and
// Decoration needs bBlockActors on both. In the fifth row both have bBlockActors, yet the
// projectile, which lacks bBlockPlayers, goes through. The answer must not depend on which actor
// is named first.
TEST_F(MoveTest, BlockingPairsNeedBothFlagsOfTheirKind)
{
	struct Case
	{
		const char* Mover;
		const char* Other;
		bool MoverActors, MoverPlayers, OtherActors, OtherPlayers;
		bool Blocks;
	};
	const Case cases[] = {
		{ "Pawn", "Decoration", true, false, true, false, true },
		{ "Pawn", "Decoration", true, true, false, true, false },
		{ "PlayerPawn", "Decoration", false, true, false, true, true },
		{ "PlayerPawn", "Decoration", true, false, true, true, false },
		{ "Projectile", "Pawn", true, false, true, true, false },
		{ "Decoration", "Projectile", true, true, true, true, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Mover << " " << c.Other << " " << c.MoverActors << c.MoverPlayers << c.OtherActors << c.OtherPlayers);
		UActor* mover = Solid(c.Mover, vec3(-300, 0, 0), 10, 10);
		UActor* other = Solid(c.Other, vec3(-300, 100, 0), 10, 10);
		mover->SetCollision(true, c.MoverActors, c.MoverPlayers);
		other->SetCollision(true, c.OtherActors, c.OtherPlayers);
		EXPECT_EQ(UActor::BlocksEachOther(mover, other), c.Blocks);
		EXPECT_EQ(UActor::BlocksEachOther(other, mover), c.Blocks);
		Events.Lines.clear();
		// The path from y = 0 to 200 crosses the other actor at 100 and ends well clear of it.
		CollisionHit hit = mover->MoveWithCollision(vec3(0, 200, 0));
		std::string m = mover->Name.ToString(), o = other->Name.ToString();
		if (c.Blocks)
		{
			EXPECT_EQ(hit.Actor, other);
			// The receiver comes first in a line. The actor that was run into gets its Bump before
			// the moving one, while for Touch below the moving one comes first.
			EXPECT_EQ(Lines("event Bump"), (std::vector<std::string>{ "event Bump " + o + " " + m, "event Bump " + m + " " + o }));
			EXPECT_TRUE(Lines("event Touch").empty());
		}
		else
		{
			// Passed through and touched, then parted again.
			EXPECT_EQ(hit.Time, 1.0f);
			EXPECT_EQ(Lines("event Touch"), (std::vector<std::string>{ "event Touch " + m + " " + o, "event Touch " + o + " " + m }));
			EXPECT_EQ(Lines("event UnTouch").size(), 2u);
		}
		mover->Destroy();
		other->Destroy();
	}
}

// The lift's box reaches 50 to each side and the crate covers y = 190 to 210. After the first 20
// units the lift's edge is at 70, clear of the crate; another 140 brings it to 210 and into the
// crate. When that move is taken back, the lift returns to y = 20 while the rider remains at 160.
TEST_F(MoveTest, AMoverCarriesItsRidersAndAPushedBackMoverLeavesThemThere)
{
	UActor* lift = Lift(vec3(-400, 0, 0));
	UActor* rider = Solid("Decoration", vec3(-400, 0, 70), 10, 10);
	rider->SetBase(lift, false);
	UActor* crate = Solid("Decoration", vec3(-400, 200, 0), 10, 10);

	Events.Lines.clear();
	CollisionHit hit = lift->MoveWithCollision(vec3(0, 20, 0));
	EXPECT_EQ(hit.Time, 1.0f);
	ExpectNear(lift->Location(), vec3(-400, 20, 0));
	ExpectNear(rider->Location(), vec3(-400, 20, 70));

	// Into the crate: EncroachingOn answers true, the mover goes back, the rider stays where it was carried.
	Events.Results["EncroachingOn Lift"] = ExpressionValue::BoolValue(true);
	hit = lift->MoveWithCollision(vec3(0, 140, 0));
	EXPECT_EQ(hit.Time, 0.0f);
	// A move taken back names no actor, so the caller has only Time 0 to go by.
	EXPECT_EQ(hit.Actor, nullptr);
	ExpectNear(lift->Location(), vec3(-400, 20, 0));
	ExpectNear(rider->Location(), vec3(-400, 160, 70));
	// The record was last cleared before the first move, so a single line also shows that the free
	// move asked nothing.
	EXPECT_EQ(Lines("event EncroachingOn"), std::vector<std::string>{ "event EncroachingOn Lift " + crate->Name.ToString() });
	EXPECT_TRUE(Lines("event EncroachedBy").empty());

	// Answered false: the crate is told it was encroached on and the mover stays put.
	Events.Results["EncroachingOn Lift"] = ExpressionValue::BoolValue(false);
	Events.Lines.clear();
	hit = lift->MoveWithCollision(vec3(0, 140, 0));
	EXPECT_EQ(hit.Time, 1.0f);
	EXPECT_EQ(Lines("event EncroachedBy"), std::vector<std::string>{ "event EncroachedBy " + crate->Name.ToString() + " Lift" });

	// Any answer but a bool is an error.
	Events.Results["EncroachingOn Lift"] = ExpressionValue::IntValue(1);
	// One unit back takes the lift's edge from 210 to 209, still inside the crate, so the event is
	// raised again and its answer is examined.
	EXPECT_EQ(FirstErrorLine([&] { lift->MoveWithCollision(vec3(0, -1, 0)); }), "Not a bool value");
}

// Carrying a rider can raise events whose handlers change the list of riders in the middle of the
// walk. If the walk stepped on to the next index after first is gone, second would be skipped and
// stay at y = -400.
TEST_F(MoveTest, RidersThatLeaveDuringTheCarryAndBaseLoopsAreHandled)
{
	UActor* base = Spawn("Actor", vec3(-400, -400, 0));
	UActor* first = Solid("Decoration", vec3(-400, -400, 50), 5, 5);
	UActor* second = Solid("Decoration", vec3(-380, -400, 50), 5, 5);
	UActor* third = Solid("Decoration", vec3(-360, -400, 50), 5, 5);
	for (UActor* rider : { first, second, third })
		rider->SetBase(base, false);
	// Passing the trigger destroys the first rider, which leaves the list; the next takes its place and is carried.
	UActor* trigger = Solid("Decoration", vec3(-400, -350, 50), 5, 5);
	// Collides without blocking, so first passes through and raises Touch instead of being
	// stopped. The path of second is 20 units to the side, more than the two radii of 5 together,
	// so it does not set the trigger off.
	trigger->SetCollision(true, false, false);
	Events.OnEvent = [&](const std::string& event, UObject* receiver, UObject*) {
		if (event == "Touch" && receiver == trigger)
			first->Destroy();
	};
	base->MoveWithCollision(vec3(0, 100, 0));
	EXPECT_TRUE(first->bDeleteMe());
	ExpectNear(second->Location(), vec3(-380, -300, 50));
	ExpectNear(third->Location(), vec3(-360, -300, 50));
	Events.OnEvent = nullptr;

	// A loop of bases that a map stored: each actor is carried once.
	UActor* a = Spawn("Actor", vec3(0, -600, 0));
	UActor* b = Spawn("Actor", vec3(0, -600, 100));
	// SetBase is bypassed, so both halves of the link are written by hand: Base() on the rider and
	// the rider's entry in its base's BasedActors.
	a->Base() = b;
	b->Base() = a;
	a->BasedActors.push_back(b);
	b->BasedActors.push_back(a);
	a->MoveWithCollision(vec3(10, 0, 0), false, false);
	// If b carried a in turn, a would be at x = 20.
	ExpectNear(a->Location(), vec3(10, -600, 0));
	ExpectNear(b->Location(), vec3(10, -600, 100));
	a->SetRotation(Rotator(0, 16384, 0));
	EXPECT_EQ(b->Rotation().Yaw, 16384);
}

// 65536 units make a full turn, so a yaw of 16384 is a quarter. The pawn's offset from the base,
// (100, 0, 20), becomes (0, 100, 20), which puts it at (-500, 100, 20). The view turns by the same
// amount: 100 + 16384 = 16484.
TEST_F(MoveTest, TurningABaseTurnsAndCarriesItsRidersByTheYawOnly)
{
	UActor* base = Spawn("Actor", vec3(-500, 0, 0));
	UActor* pawn = Spawn("Pawn", vec3(-400, 0, 20));
	pawn->SetBase(base, false);
	UObject::Cast<UPawn>(pawn)->ViewRotation() = Rotator(0, 100, 0);

	EXPECT_TRUE(base->SetRotation(Rotator(0, 16384, 0)));
	ExpectNear(pawn->Location(), vec3(-500, 100, 20), 1e-2f);
	EXPECT_EQ(pawn->Rotation().Yaw, 16384);
	EXPECT_EQ(UObject::Cast<UPawn>(pawn)->ViewRotation().Yaw, 16484);

	// Pitch and roll of a base, and a whole turn of yaw, move no rider.
	base->SetRotation(Rotator(5000, 16384 + 65536, 3000));
	ExpectNear(pawn->Location(), vec3(-500, 100, 20), 1e-2f);
	EXPECT_EQ(pawn->Rotation().Yaw, 16384);
	EXPECT_EQ(base->Rotation(), Rotator(5000, 16384 + 65536, 3000));
}

// The actor is put down 5 units from block, well inside the 20 of their two radii, and each of the
// pair gets a Touch and later an UnTouch. A placing that is refused leaves the actor where it was.
TEST_F(MoveTest, PlacingTouchesWhatItOverlapsWithoutAZoneUpdate)
{
	UActor* actor = Solid("Decoration", vec3(-300, -300, 0), 10, 10);
	UActor* block = Solid("Decoration", vec3(300, 300, 0), 10, 10);
	PointRegion before = actor->Region();
	Events.Lines.clear();
	EXPECT_TRUE(actor->SetLocation(vec3(300, 305, 0)));
	// Only the world refuses a spot: the blocking actor it now overlaps is touched.
	EXPECT_EQ(Lines("event Touch").size(), 2u);
	EXPECT_EQ(actor->Region().Zone, before.Zone);
	EXPECT_EQ(actor->Region().ZoneNumber, before.ZoneNumber);
	EXPECT_TRUE(Lines("event ZoneChange").empty());
	EXPECT_TRUE(actor->SetLocation(vec3(-300, -300, 0)));
	EXPECT_EQ(Lines("event UnTouch").size(), 2u);
	(void)block;

	// Deep inside the wall every candidate spot meets geometry.
	EXPECT_FALSE(actor->SetLocation(vec3(125, 0, 100)));
	EXPECT_EQ(actor->Location(), vec3(-300, -300, 0));
}

TEST_F(MoveTest, TryMoveStandsOnlyOnFloorsFlatEnough)
{
	struct Case
	{
		float NormalZ;
		bool Moves;
	};
	const Case cases[] = { { 0.70f, false }, { 0.75f, true }, { 1.0f, true } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.NormalZ);
		CollisionWorld world;
		BspBuilder builder;
		// A ramp rising along x: its normal Z is the cosine of its slope.
		float rise = 400.0f * std::sqrt(1.0f - c.NormalZ * c.NormalZ) / c.NormalZ;
		// The rise over 400 units of run is 400 times the tangent, taken as sine over cosine. For
		// 0.75 the sine is about 0.661 and the rise about 353; for 1.0 the rise is 0 and the plane
		// is level.
		builder.SlantedPlane(vec3(-200, -200, 0), vec3(200, 200, rise), 20);
		world.Build(builder);
		// The ramp is rise / 2 high at x = 0, so the actor starts 30 above it and a drop of 60
		// reaches it.
		UActor* actor = world.Spawn("Decoration", "Ramp", vec3(0, 0, rise / 2 + 30), 5, 5);
		actor->bCollideWorld() = true;
		vec3 start = actor->Location();
		EXPECT_EQ(actor->TryMove(vec3(0, 0, -60)), c.Moves);
		if (c.Moves)
		{
			EXPECT_LT(actor->Location().z, start.z);
			EXPECT_EQ(actor->Base(), world.LevelInfo);
		}
		else
		{
			EXPECT_EQ(actor->Location(), start);
		}
	}
	// Nothing under it: no move.
	UActor* floating = Solid("Decoration", vec3(0, 0, 0), 5, 5);
	EXPECT_FALSE(floating->TryMove(vec3(0, 0, -20)));
	EXPECT_EQ(floating->Location(), vec3());
}

// The traces ask the hash itself, so they show whether a change of flags or size has reached it
// and not just the actor's fields.
TEST_F(MoveTest, CollisionChangesRelistTheActorInTheHash)
{
	UActor* actor = Solid("Decoration", vec3(-300, 0, 0), 10, 10);
	auto hitByTrace = [&]() { return !World.Level->Hash.Trace(vec3(-300, -100, 0), vec3(-300, 100, 0), true, false, 0, 0, false).empty(); };
	EXPECT_TRUE(hitByTrace());
	actor->SetCollision(false, false, false);
	EXPECT_FALSE(hitByTrace());
	EXPECT_FALSE(actor->bBlockActors());
	actor->SetCollision(true, true, false);
	EXPECT_TRUE(hitByTrace());
	EXPECT_TRUE(actor->SetCollisionSize(1, 1));
	// This line passes 10 units from the actor's axis, far outside the new radius of 1.
	EXPECT_TRUE(World.Level->Hash.Trace(vec3(-290, -100, 0), vec3(-290, 100, 0), true, false, 0, 0, false).empty());
	EXPECT_EQ(actor->CollisionRadius(), 1.0f);
}

// Event records are keyed by name and type, and names compare without regard to case, so the
// second start overwrites the first, its radius included. The same name with another type gets a
// record of its own.
TEST_F(MoveTest, AIEventListsKeepOneRecordPerNameAndTypeAndStubsLogOnce)
{
	UActor* actor = Spawn("Actor");
	actor->AIStartEvent(NameString("Noise"), 1, 1.0f, 10.0f);
	actor->AIStartEvent(NameString("noise"), 1, 2.0f, std::nullopt);
	ASSERT_EQ(actor->AIEvents.size(), 1u);
	EXPECT_EQ(actor->AIEvents[0].AIEventValue, 2.0f);
	EXPECT_FALSE(actor->AIEvents[0].AIEventRadius.has_value());
	actor->AIStartEvent(NameString("Noise"), 2, 3.0f, 30.0f);
	ASSERT_EQ(actor->AIEvents.size(), 2u);
	// Takes no type and removes a single record: of the two with this name, the one of type 2 is
	// left.
	actor->AIClearEvent(NameString("Noise"));
	ASSERT_EQ(actor->AIEvents.size(), 1u);
	EXPECT_EQ(actor->AIEvents[0].AIEventType, 2);
	// The record of type 1 is already gone, so this must not touch the one of type 2.
	actor->AIEndEvent(NameString("Noise"), 1);
	EXPECT_EQ(actor->AIEvents.size(), 1u);
	actor->AIEndEvent(NameString("Noise"), 2);
	EXPECT_TRUE(actor->AIEvents.empty());

	const std::optional<bool> flags[4] = { true, std::nullopt, false, std::nullopt };
	actor->AISetEventCallback(NameString("Noise"), NameString("Heard"), std::nullopt, flags);
	// Callbacks are keyed by the event name alone, so this replaces the earlier one.
	actor->AISetEventCallback(NameString("Noise"), NameString("HeardAgain"), NameString("Score"), flags);
	ASSERT_EQ(actor->AIEventCallbacks.size(), 1u);
	EXPECT_EQ(actor->AIEventCallbacks[0].AICallbackName, NameString("HeardAgain"));
	// An empty optional does not equal false, so this also shows that the flag was stored as
	// given.
	EXPECT_EQ(actor->AIEventCallbacks[0].AICallbackFlags[2], false);
	actor->AIClearEventCallback(NameString("Noise"));
	EXPECT_TRUE(actor->AIEventCallbacks.empty());

	auto logged = [](const std::string& text) {
		size_t count = 0;
		for (const LogMessageLine& line : Logger::Get().Lines)
			count += line.Text == "Unimplemented: " + text;
		return count;
	};
	EXPECT_EQ(actor->GetRenderExtent(), vec3(100, 100, 100));
	EXPECT_EQ(actor->GetRenderExtent(), vec3(100, 100, 100));
	EXPECT_EQ(logged("Actor.GetRenderExtent"), 1u);
	EXPECT_EQ(actor->AIGetLightLevel(), 1.0f);
	EXPECT_TRUE(actor->IsOSVer2kOrXP());
	UActor* channel = actor->CreateAnimChannel(WorldEventRecorder::EngineClass("Actor"));
	ASSERT_NE(channel, nullptr);
	EXPECT_EQ(channel->Owner(), nullptr);
	EXPECT_EQ(logged("Actor.CreateAnimChannel"), 1u);
}
