/*
 * Checks what a tick does to a pawn's timers, view rotation, eye height, carried weapon, tactics
 * and sight, and how UpdateRotation turns it. Each test spawns a pawn, sets the fields the tick
 * reads, ticks, and then compares fields and raised events. Where events are counted, Events.Take
 * has to come before the tick, so that Lines holds only what was raised since.
 */
#include "UObject/World/PawnFixture.h"

#include "UObject/World/UInventory.h"

namespace
{
	using PawnTickTest = PawnFixture;

	// Returns a reference, so the tests both set and read the property through it.
	float& Time(UPawn* pawn, const PropertyDataOffset& offset)
	{
		return pawn->Value<float>(offset);
	}
}

TEST_F(PawnTickTest, PainAndSpeechTimersRaiseOnceWhenTheyRunOutAndOnlyWithAuthority)
{
	struct Case
	{
		float PainTime;
		float Dt;
		uint8_t Role;
		float PainAfter;
		size_t Raised;
	};
	// A timer that reaches 0 or would pass it stops at 0 and raises once: 0.05 - 0.1 gives 0, not
	// -0.05. One already at 0 is idle, and with role 3 nothing counts down.
	const Case cases[] = {
		{ 0.05f, 0.1f, 4, 0.0f, 1 },
		{ 0.1f, 0.1f, 4, 0.0f, 1 },
		{ 0.3f, 0.1f, 4, 0.2f, 0 },
		{ 0.0f, 0.1f, 4, 0.0f, 0 },
		{ 0.05f, 0.1f, 3, 0.05f, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.PainTime << " role " << int(c.Role));
		UPawn* pawn = Pawn(vec3(-500, 0, 0));
		pawn->Role() = c.Role;
		Time(pawn, PropOffsets_Pawn.PainTime) = c.PainTime;
		Time(pawn, PropOffsets_Pawn.SpeechTime) = c.PainTime;
		Events.Take();
		pawn->Tick(c.Dt);
		EXPECT_NEAR(Time(pawn, PropOffsets_Pawn.PainTime), c.PainAfter, 1e-6f);
		EXPECT_EQ(Lines("event PainTimer").size(), c.Raised);
		EXPECT_EQ(Lines("event SpeechTimer").size(), c.Raised);
		Events.Take();
		pawn->Tick(c.Dt);
		EXPECT_TRUE(Lines("event PainTimer").empty() || c.PainAfter > 0);
		pawn->Destroy();
	}
}

TEST_F(PawnTickTest, APlayerGetsItsViewRotationFromVersion400UnlessAViewTargetAndEyeHeightOtherwise)
{
	struct Case
	{
		int32_t Version;
		bool ViewTarget;
		uint8_t Role;
		bool Copied;
		bool EyeHeight;
	};
	const Case cases[] = {
		{ 436, false, 4, true, false },
		{ 436, true, 4, false, true },
		{ 200, false, 4, false, true },
		{ 436, false, 3, true, false },
		{ 436, false, 2, false, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Version << " " << c.ViewTarget << " role " << int(c.Role));
		SetGame("UnrealTournament", c.Version);
		UPawn* pawn = Pawn(vec3(-500, 0, 0));
		pawn->bIsPlayer() = true;
		pawn->bViewTarget() = c.ViewTarget;
		pawn->Role() = c.Role;
		// Not zero, so that a copy shows: the view rotation has to differ from it unless the tick
		// copies it.
		pawn->Rotation() = Rotator(100, 2000, 0);
		Events.Take();
		pawn->Tick(0.1f);
		EXPECT_EQ(pawn->ViewRotation() == pawn->Rotation(), c.Copied);
		EXPECT_EQ(Lines("event UpdateEyeHeight").size(), c.EyeHeight ? 1u : 0u);
		pawn->Destroy();
	}
}

TEST_F(PawnTickTest, TheWeaponIsCarriedToThePawnWithoutAMoveAndUpdatesItsZone)
{
	UPawn* pawn = Pawn(vec3(-500, 0, 0));
	UActor* weapon = Spawn("Weapon", vec3(500, 600, 0));
	pawn->ObjectValue<UActor>(PropOffsets_Pawn.Weapon) = weapon;
	UZoneInfo* zone = Zone(1);
	pawn->Role() = 3; // the weapon follows without authority too
	pawn->Tick(0.1f);
	EXPECT_EQ(weapon->Location(), pawn->Location());
	EXPECT_EQ(weapon->Region().Zone, zone);
	// Only the location is set, so the collision hash does not learn of it. The zone needs an
	// update of its own for the same reason.
	EXPECT_FALSE(weapon->InCollisionHash && weapon->CollisionHashCenter == pawn->Location());
}

TEST_F(PawnTickTest, UpdateTacticsFromVersion436WithAdvancedTactics)
{
	for (int32_t version : { 400, 436 })
	{
		SetGame("UnrealTournament", version);
		UPawn* pawn = Pawn(vec3(-500, 0, 0));
		pawn->bAdvancedTactics() = true;
		Events.Take();
		pawn->Tick(0.1f);
		EXPECT_EQ(Lines("event UpdateTactics").size(), version >= 436 ? 1u : 0u) << version;
		pawn->Destroy();
	}
}

TEST_F(PawnTickTest, TheSightCheckSeesLivingPawnsButTheEnemyAndRecordsWhereTheEnemyWasSeen)
{
	World.LevelInfo->TimeSeconds() = 12.5f;
	UPawn* watcher = Pawn(vec3(0, 600, 0));
	UPawn* seen = Pawn(vec3(300, 600, 0));
	UPawn* dead = Pawn(vec3(300, 700, 0));
	dead->Health() = 0;
	UPawn* hidden = Pawn(vec3(300, 0, 0));  // the wall stands between
	UPawn* walled = Pawn(vec3(300, 100, 0));
	UPawn* behind = Pawn(vec3(-300, 600, 0)); // outside the field of view
	Chain({ watcher, seen, dead, hidden, walled, behind });
	watcher->Enemy() = hidden;
	Events.Take();
	watcher->Tick(0.01f);
	EXPECT_EQ(Lines("event SeePlayer " + watcher->Name.ToString()),
		(std::vector<std::string>{ "event SeePlayer " + watcher->Name.ToString() + " " + seen->Name.ToString() }));
	EXPECT_EQ(Lines("event EnemyNotVisible " + watcher->Name.ToString()).size(), 1u);
	float counter = watcher->Value<float>(PropOffsets_Pawn.SightCounter);
	// The check adds 0.2 to 0.4 to the counter, and the tick's 0.01 comes off.
	EXPECT_GE(counter, 0.2f - 0.01f);
	EXPECT_LE(counter, 0.4f - 0.01f);

	// A long frame leaves the counter below 0, and the check runs again on the next ticks until it is above.
	Events.Take();
	// The counter was at most 0.39, so this tick leaves at most 0.39 - 1.0 + 0.4 = -0.21, and at
	// least one more check must follow. Ticks of 0 s take nothing off and each check adds 0.2 or
	// more, so the loop ends well before 10.
	watcher->Tick(1.0f);
	int checks = 0;
	while (watcher->Value<float>(PropOffsets_Pawn.SightCounter) <= 0.0f && checks < 10)
	{
		watcher->Tick(0.0f);
		checks++;
	}
	EXPECT_GE(checks, 1);
	// The one extra event comes from the long tick itself.
	EXPECT_EQ(Lines("event EnemyNotVisible " + watcher->Name.ToString()).size(), size_t(checks + 1));

	// In the open, the enemy's place and time are recorded.
	watcher->Enemy() = seen;
	watcher->Value<float>(PropOffsets_Pawn.SightCounter) = 0;
	Events.Take();
	watcher->Tick(0.01f);
	EXPECT_EQ(watcher->Value<vec3>(PropOffsets_Pawn.LastSeenPos), seen->Location());
	EXPECT_EQ(watcher->Value<vec3>(PropOffsets_Pawn.LastSeeingPos), watcher->Location());
	EXPECT_EQ(Time(watcher, PropOffsets_Pawn.LastSeenTime), 12.5f);
	EXPECT_TRUE(Lines("event EnemyNotVisible").empty());
}

TEST_F(PawnTickTest, TheRotationStepTurnsTheYawTheShortWaySetsThePitchWithinItsLimitAndEndsOnce)
{
	struct Case
	{
		Rotator From;
		Rotator Desired;
		uint8_t Physics;
		Rotator After;     // after one step of 0.1 s at the rate (3072, 10000, 5000)
		Rotator AfterNext; // after a second step
		size_t Ended;
	};
	// The yaw step is 10000 x 0.1 = 1000 a call. From 65000 to 500 the short way is 1036 up: 66000
	// - 65536 = 464, then the last 36. The pitch is set at once, within the 3072 of the rate:
	// 60000 is -5536 and becomes -3072, stored as 62464, so that rotation never completes.
	const Case cases[] = {
		{ { 0, 65000, 0 }, { 0, 500, 0 }, 4, { 0, 464, 0 }, { 0, 500, 0 }, 1 },
		{ { 0, 500, 0 }, { 0, 65000, 0 }, 4, { 0, 65036, 0 }, { 0, 65000, 0 }, 1 },
		{ { 0, 0, 0 }, { 60000, 0, 0 }, 4, { 62464, 0, 0 }, { 62464, 0, 0 }, 0 },
		{ { 0, 0, 0 }, { 1000, 0, 0 }, 4, { 1000, 0, 0 }, { 1000, 0, 0 }, 1 },
		// The roll never turns, so the rotation never completes.
		{ { 0, 0, 0 }, { 0, 300, 200 }, 4, { 0, 300, 0 }, { 0, 300, 0 }, 0 },
		// A spider does not turn here.
		{ { 0, 0, 0 }, { 0, 500, 0 }, 10, { 0, 0, 0 }, { 0, 0, 0 }, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.From.Pitch << "," << c.From.Yaw << " to " << c.Desired.Pitch << "," << c.Desired.Yaw);
		UPawn* pawn = Pawn(vec3(-500, 0, 0));
		pawn->Physics() = c.Physics;
		pawn->Rotation() = c.From;
		pawn->DesiredRotation() = c.Desired;
		pawn->RotationRate() = Rotator(3072, 10000, 5000);
		// Set beforehand so that its clearing shows; the spider row must keep it.
		pawn->bFixedRotationDir() = true;
		Events.Take();
		pawn->UpdateRotation(0.1f);
		EXPECT_EQ(pawn->Rotation(), c.After);
		pawn->UpdateRotation(0.1f);
		EXPECT_EQ(pawn->Rotation(), c.AfterNext);
		EXPECT_EQ(Lines("event EndedRotation").size(), c.Ended);
		EXPECT_EQ(pawn->bFixedRotationDir(), c.Physics == 10);
		pawn->Destroy();
	}
}
