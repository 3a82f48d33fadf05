/*
 * Checks which player pawns receive PlayerInput and PlayerTick, what happens to their input axes,
 * and that the physics rotation leaves them alone. Player spawns a pawn with or without a Viewport
 * attached, and PlayerEvents filters the recorded events down to the two of interest. The recorder
 * is emptied before each tick so that events from spawning don't count.
 */
#include "UObject/World/PawnFixture.h"

namespace
{
	class PlayerPawnTest : public PawnFixture
	{
	protected:
		UPlayerPawn* Player(const std::string& className, bool withPlayer)
		{
			UPlayerPawn* pawn = UObject::Cast<UPlayerPawn>(Pawn(vec3(-500, 700, 0), className));
			pawn->Role() = 4;
			// The counter gives each viewport its own name within the Transient package.
			if (withPlayer)
				pawn->Value<UObject*>(PropOffsets_PlayerPawn.Player) = CollisionWorld::Packages().GetPackage(NameString("Transient"))->NewObject(
					NameString("Viewport" + std::to_string(++Viewports)), WorldEventRecorder::EngineClass("Viewport"), ObjectFlags::NoFlags, true);
			return pawn;
		}

		// The player events the pawn received, in order.
		std::vector<std::string> PlayerEvents(UPlayerPawn* pawn)
		{
			std::vector<std::string> found;
			for (const std::string& line : Events.Take())
			{
				for (const char* event : { "PlayerInput", "PlayerTick" })
				{
					// The line must end in the time step as text, so the tests have to tick with
					// 0.1 for an event to be found.
					if (line == "event " + std::string(event) + " " + pawn->Name.ToString() + " 0.1")
						found.push_back(event);
				}
			}
			return found;
		}

		int Viewports = 0;
	};
}

TEST_F(PlayerPawnTest, AControlledPlayerPawnGetsPlayerInputThenPlayerTickAndEveryOneHasItsAxesCleared)
{
	struct Case
	{
		const char* Class;
		bool WithPlayer;
		uint8_t Role;
		bool Events;
	};
	// Events need an attached player and, by these rows, a role above 1; a Camera gets none even
	// with both. The axes are cleared in every row.
	const Case cases[] = {
		{ "PlayerPawn", true, 4, true },
		{ "PlayerPawn", true, 2, true },
		{ "PlayerPawn", true, 1, false },
		{ "PlayerPawn", false, 4, false },
		{ "Camera", true, 4, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Class << " " << c.WithPlayer << " role " << int(c.Role));
		UPlayerPawn* pawn = Player(c.Class, c.WithPlayer);
		pawn->Role() = c.Role;
		pawn->aForward() = 1;
		pawn->aTurn() = 2;
		pawn->aLookUp() = 3;
		pawn->aStrafe() = 4;
		pawn->MoveTimer() = 1;
		Events.Take();
		pawn->Tick(0.1f);
		EXPECT_FLOAT_EQ(pawn->MoveTimer(), 0.9f); // the pawn tick ran
		EXPECT_EQ(PlayerEvents(pawn), c.Events ? (std::vector<std::string>{ "PlayerInput", "PlayerTick" }) : std::vector<std::string>{});
		EXPECT_EQ(pawn->aForward(), 0);
		EXPECT_EQ(pawn->aTurn(), 0);
		EXPECT_EQ(pawn->aLookUp(), 0);
		// aStrafe is not among the cleared axes.
		EXPECT_EQ(pawn->aStrafe(), 4);
		pawn->Destroy();
	}
}

TEST_F(PlayerPawnTest, WhilePausedOnlyPlayerInputAndTheAxesStay)
{
	UPlayerPawn* pawn = Player("PlayerPawn", true);
	pawn->aForward() = 1;
	pawn->MoveTimer() = 1;
	Events.Take();
	// The first argument marks the level as paused. MoveTimer staying at 1 shows that the pawn's
	// own tick was skipped.
	World.Level->Tick(true, 0.1f);
	EXPECT_EQ(PlayerEvents(pawn), std::vector<std::string>{ "PlayerInput" });
	EXPECT_EQ(pawn->aForward(), 1);
	EXPECT_EQ(pawn->MoveTimer(), 1);
}

TEST_F(PlayerPawnTest, ThePhysicsStepNeverTurnsAPlayerPawn)
{
	UPlayerPawn* pawn = Player("PlayerPawn", true);
	pawn->Rotation() = Rotator(0, 1000, 0);
	pawn->DesiredRotation() = Rotator(0, 5000, 0);
	// At this rate 0.1 seconds would cover 10000 units, more than the 4000 missing, so a turn
	// would be plain to see.
	pawn->RotationRate() = Rotator(0, 100000, 0);
	pawn->UpdateRotation(0.1f);
	EXPECT_EQ(pawn->Rotation(), Rotator(0, 1000, 0));
}
