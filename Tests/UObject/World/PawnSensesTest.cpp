/*
 * Checks what a pawn can see, aim at and hear, and who is told of a noise or of an actor in view.
 * The tests place pawns in a room with a wall, set the fields a query reads, call it and compare
 * the result. For queries that go through a list of pawns, Chain first sets who is in it and in
 * what order, because ties depend on that order. Events.Take empties the event record before a
 * call whose events are checked.
 */
#include "UObject/World/PawnFixture.h"

#include "UObject/World/UInfo.h"

#include <cmath>

namespace
{
	using PawnSensesTest = PawnFixture;
}

TEST_F(PawnSensesTest, CanSeeNeedsTheRadiusFromTheEyeTheFieldOfViewAndALineToTheCentreTopOrBottom)
{
	struct Case
	{
		const char* Name;
		vec3 Viewer;
		vec3 Target;
		// The least cosine between the view direction and the target that still sees it: 0 takes
		// the half ahead, -1 every direction.
		float Peripheral;
		float Radius;
		float EyeHeight;
		bool Sees;
		bool LineOfSight; // without the field of view, radius from Location
	};
	// The limit itself counts as inside: 300 / 424.26 = 0.7071 sees the target at 45 degrees, and
	// the next float above does not. A rounded constant could fall on either side of the pawn's
	// own result.
	const float edge = 300.0f / length(vec3(300, 300, 0)); // the cosine of 45 degrees, as the pawn computes it
	// The eye height of 100 decides the seventh row: from the eye the target is sqrt(300 x 300 +
	// 100 x 100) = 316.2 units away, past 310, but from Location only 300. In the last row 350 is
	// past 310 for both queries.
	const Case cases[] = {
		{ "through the wall", vec3(0, 0, 0), vec3(300, 0, 0), 0, 2000, 0, false, false },
		{ "in the open", vec3(0, 600, 0), vec3(300, 600, 0), 0, 2000, 0, true, true },
		{ "behind", vec3(0, 600, 0), vec3(-300, 600, 0), 0, 2000, 0, false, true },
		{ "every direction", vec3(0, 600, 0), vec3(-300, 600, 0), -1, 2000, 0, true, true },
		{ "at the cone's edge", vec3(0, 600, 0), vec3(300, 900, 0), edge, 2000, 0, true, true },
		{ "past the cone's edge", vec3(0, 600, 0), vec3(300, 900, 0), std::nextafter(edge, 1.0f), 2000, 0, false, true },
		{ "past the radius from the eye", vec3(0, 600, 0), vec3(300, 600, 0), -1, 310, 100, false, true },
		{ "past the radius", vec3(0, 600, 0), vec3(350, 600, 0), -1, 310, 0, false, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		UPawn* viewer = Pawn(c.Viewer);
		UPawn* target = Pawn(c.Target);
		viewer->PeripheralVision() = c.Peripheral;
		viewer->SightRadius() = c.Radius;
		viewer->BaseEyeHeight() = c.EyeHeight;
		EXPECT_EQ(viewer->CanSee(target), c.Sees);
		EXPECT_EQ(viewer->LineOfSightTo(target, false), c.LineOfSight);
		viewer->Destroy();
		target->Destroy();
	}
	UPawn* viewer = Pawn(vec3(0, 600, 0));
	EXPECT_FALSE(viewer->CanSee(nullptr));
	EXPECT_FALSE(viewer->LineOfSightTo(nullptr, true));
	// With the flag there is no distance limit.
	viewer->SightRadius() = 10;
	EXPECT_TRUE(viewer->LineOfSightTo(Pawn(vec3(800, 600, 0)), true));
}

TEST_F(PawnSensesTest, ATargetWhoseCentreIsHiddenIsSeenByItsTop)
{
	// A low block (up to z = 40) hides the centre of a tall target behind it, not its top.
	BspBuilder builder;
	builder.Room(vec3(-1000, -1000, -200), vec3(1000, 1000, 400));
	builder.Box(vec3(100, 500, 0), vec3(150, 900, 40));
	Build(builder);
	UPawn* viewer = Pawn(vec3(0, 700, 30));
	// Its top is at z = 30 + 100 = 130. A line to it from z = 30 crosses the near face of the
	// block, at x = 100, at z = 63, above the block's 40.
	UActor* tall = Spawn("Actor", vec3(300, 700, 30), 10, 100);
	EXPECT_FALSE(viewer->FastTrace(tall->Location(), viewer->Location()));
	EXPECT_TRUE(viewer->CanSee(tall));
	// Now the top is at z = 50, and the line crosses x = 100 at z = 36.7, so the block stops it.
	tall->CollisionHeight() = 20;
	EXPECT_FALSE(viewer->CanSee(tall));
}

TEST_F(PawnSensesTest, CheckTargetTakesTargetsUpTo2500UnitsAndTiesGoToTheLaterCandidate)
{
	UPawn* shooter = Pawn(vec3(-900, 700, 0));
	shooter->SightRadius() = 5000;
	struct Case
	{
		float Distance;
		float BestAim;
		bool Taken;
	};
	// The 2500 limit is inclusive, and so is the aim: straight ahead the cosine is 1, which a best
	// aim of 1 still accepts. At distance 0 there is no direction to the target, and it is refused
	// even with a best aim of -1.
	const Case cases[] = { { 2500, 0.9f, true }, { 2500.01f, 0.9f, false }, { 500, 1.0f, true }, { 0, -1, false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Distance);
		UPawn* target = Pawn(vec3(-500, 700, 0));
		// The distance counts from the projectile's start, the line of sight from the shooter's eye.
		float aim = c.BestAim, dist = 0;
		EXPECT_EQ(shooter->CheckTarget(target, aim, dist, vec3(1, 0, 0), target->Location() - vec3(c.Distance, 0, 0)), c.Taken);
		if (c.Taken)
		{
			// A taken target overwrites both arguments with its own values, so the aim passed in
			// is the bar for the next candidate.
			EXPECT_NEAR(aim, 1.0f, 1e-6f);
			EXPECT_NEAR(dist, c.Distance, 1e-3f);
		}
		target->Destroy();
	}
	float aim = 0.5f, dist = 0;
	UPawn* behind = Pawn(vec3(-1000, 700, 0));
	EXPECT_FALSE(shooter->CheckTarget(behind, aim, dist, vec3(1, 0, 0), shooter->Location()));

	// Two pawns with the same aim: the later one in the chain is picked; a dead one and the shooter are skipped.
	UPawn* first = Pawn(vec3(-500, 800, 0));
	UPawn* second = Pawn(vec3(-500, 600, 0));
	UPawn* dead = Pawn(vec3(-400, 700, 0));
	dead->Health() = 0;
	// first and second lie 400 ahead and 100 to either side, so both have the cosine 400 / 412.3 =
	// 0.970. The dead pawn is straight ahead with 1 and would win if it counted.
	Chain({ shooter, first, second, dead });
	aim = 0.5f;
	EXPECT_EQ(shooter->PickTarget(aim, dist, vec3(1, 0, 0), shooter->Location()), second);
	// aim is also an output, so it is set again before each pick. 0.99 is above 0.970, and nobody
	// qualifies.
	aim = 0.99f;
	EXPECT_EQ(shooter->PickTarget(aim, dist, vec3(1, 0, 0), shooter->Location()), nullptr);

	// The non-pawn targets: only projectile targets, the later of a tie.
	UActor* plain = Spawn("Decoration", vec3(-450, 700, 0), 5, 5);
	// Both targets are 400 ahead and 150 aside, a cosine of 0.936. The plain decoration has 1 and
	// the living pawns 0.970, so the result also shows that none of those was taken.
	UActor* targetA = Spawn("Decoration", vec3(-500, 850, 0), 5, 5);
	UActor* targetB = Spawn("Decoration", vec3(-500, 550, 0), 5, 5);
	targetA->bProjTarget() = true;
	targetB->bProjTarget() = true;
	aim = 0.5f;
	EXPECT_EQ(shooter->PickAnyTarget(aim, dist, vec3(1, 0, 0), shooter->Location()), targetB);
	(void)plain;
}

TEST_F(PawnSensesTest, PickTargetPassesOverTeamMatesInATeamGameFromVersion220)
{
	UActor* game = Spawn("GameInfo");
	World.LevelInfo->Game() = UObject::Cast<UGameInfo>(game);
	game->BoolValue(PropOffsets_GameInfo.bTeamGame) = true;
	auto withTeam = [&](UPawn* pawn, uint8_t team) {
		UActor* info = Spawn("PlayerReplicationInfo");
		info->Value<uint8_t>(PropOffsets_PlayerReplicationInfo.Team) = team;
		pawn->PlayerReplicationInfo() = UObject::Cast<UPlayerReplicationInfo>(info);
	};
	UPawn* shooter = Pawn(vec3(-900, 700, 0));
	UPawn* mate = Pawn(vec3(-500, 600, 0));
	UPawn* foe = Pawn(vec3(-500, 800, 0));
	withTeam(shooter, 1);
	withTeam(mate, 1);
	withTeam(foe, 0);
	// foe and mate mirror each other about the shooter's line and tie at 0.970. mate comes last
	// and would win the tie, so foe is the result only when mate is passed over.
	Chain({ shooter, foe, mate });
	float aim = 0.5f, dist = 0;
	EXPECT_EQ(shooter->PickTarget(aim, dist, vec3(1, 0, 0), shooter->Location()), foe);
	SetGame("Unreal", 200);
	aim = 0.5f;
	EXPECT_EQ(shooter->PickTarget(aim, dist, vec3(1, 0, 0), shooter->Location()), mate);
}

TEST_F(PawnSensesTest, HearingSetsTheStimulusByDistanceAndLoudnessAgainstTheThreshold)
{
	struct Case
	{
		float Distance;
		float Loudness;
		float Threshold;
		bool Heard;
		float Stimulus; // with Alertness 1
	};
	// The stimuli fit 1200 / distance, capped at 2, plus 0.5: 1200 / 1000 = 1.2, while 1200 / 500
	// = 2.4 becomes 2. The third row is refused because 1.7 is below 1.8, yet its stimulus is
	// still written. In the last row 1000 is beyond 4000 x 0.2 = 800.
	const Case cases[] = {
		{ 1000, 1, 0, true, 0.5f + 1.2f },
		{ 500, 1, 0, true, 0.5f + 2 },
		{ 1000, 1, 1.8f, false, 0.5f + 1.2f },
		{ 1000, 0.2f, 0, false, -1 }, // beyond 4000 x loudness: no stimulus
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Distance << " at " << c.Loudness);
		UPawn* maker = Pawn(vec3(-900, 700, 0));
		UPawn* listener = Pawn(vec3(-900 + c.Distance, 700, 0));
		maker->Instigator() = maker;
		listener->HearingThreshold() = c.Threshold;
		listener->Value<float>(PropOffsets_Pawn.Alertness) = 1;
		// No row that writes a stimulus expects -1, so an untouched one can be told apart.
		listener->Value<float>(PropOffsets_Pawn.Stimulus) = -1;
		EXPECT_EQ(listener->CanHearNoise(maker, c.Loudness), c.Heard);
		EXPECT_NEAR(listener->Value<float>(PropOffsets_Pawn.Stimulus), c.Stimulus, 1e-5f);
		maker->Destroy();
		listener->Destroy();
	}
	// Through the wall nothing is heard.
	UPawn* maker = Pawn(vec3(0, 0, 0));
	UPawn* listener = Pawn(vec3(300, 0, 0));
	maker->Instigator() = maker;
	EXPECT_FALSE(listener->CanHearNoise(maker, 1));
}

TEST_F(PawnSensesTest, PlayersDoNotHearPlayersAndOthersHearOnlyRelatedNoiseMakersUnlessAPlayerIsInvolved)
{
	UPawn* scout = Pawn(vec3(-900, 700, 0), "Scout");
	UPawn* pawn = Pawn(vec3(-700, 700, 0));
	UPawn* listeningPlayer = Pawn(vec3(-700, 600, 0), "PlayerPawn");
	UPawn* human = Pawn(vec3(-800, 600, 0), "PlayerPawn");
	// Only human is given the player flag. listeningPlayer is a player pawn by class alone, which
	// already keeps it from hearing human or the thrown decoration.
	human->bIsPlayer() = true;
	UActor* thrown = Spawn("Decoration", vec3(-850, 800, 0), 5, 5);
	for (UActor* maker : std::initializer_list<UActor*>{ scout, pawn, human, thrown })
		maker->Instigator() = maker == thrown ? scout : static_cast<UPawn*>(maker);

	// Without a player, the listener and the noise maker must be of one class line.
	EXPECT_TRUE(pawn->CanHearNoise(scout, 1));
	EXPECT_TRUE(scout->CanHearNoise(pawn, 1));
	EXPECT_FALSE(pawn->CanHearNoise(thrown, 1));
	EXPECT_FALSE(listeningPlayer->CanHearNoise(scout, 1));
	// The instigator fights a player: any pawn but a player pawn hears it.
	scout->Enemy() = human;
	EXPECT_TRUE(pawn->CanHearNoise(thrown, 1));
	EXPECT_FALSE(listeningPlayer->CanHearNoise(thrown, 1));
	// A player's own noise.
	EXPECT_TRUE(scout->CanHearNoise(human, 1));
	EXPECT_FALSE(listeningPlayer->CanHearNoise(human, 1));
}

TEST_F(PawnSensesTest, TeamMatesHearEachOtherWithinReachWithoutAStimulus)
{
	UActor* game = Spawn("GameInfo");
	World.LevelInfo->Game() = UObject::Cast<UGameInfo>(game);
	game->BoolValue(PropOffsets_GameInfo.bTeamGame) = true;
	UPawn* speaker = Pawn(vec3(-900, 700, 0));
	UPawn* mate = Pawn(vec3(900, 700, 0));
	for (UPawn* p : { speaker, mate })
	{
		p->bIsPlayer() = true;
		UActor* info = Spawn("PlayerReplicationInfo");
		p->PlayerReplicationInfo() = UObject::Cast<UPlayerReplicationInfo>(info);
	}
	speaker->Instigator() = speaker;
	// Far above the stimulus at this distance, so only the team rule can let the noise through;
	// the stimulus left at -1 shows it was not computed.
	mate->HearingThreshold() = 100;
	mate->Value<float>(PropOffsets_Pawn.Stimulus) = -1;
	EXPECT_TRUE(mate->CanHearNoise(speaker, 1));
	EXPECT_EQ(mate->Value<float>(PropOffsets_Pawn.Stimulus), -1);
	EXPECT_FALSE(mate->CanHearNoise(speaker, 0.4f)); // 1800 units is beyond 4000 x 0.4
	// Of another team, the threshold counts.
	speaker->PlayerReplicationInfo()->Value<uint8_t>(PropOffsets_PlayerReplicationInfo.Team) = 1;
	EXPECT_FALSE(mate->CanHearNoise(speaker, 1));
}

TEST_F(PawnSensesTest, MakeNoiseRecordsInTheInstigatorsSlotsAndTellsThePawnsThatHearIt)
{
	World.LevelInfo->TimeSeconds() = 10;
	UPawn* maker = Pawn(vec3(-900, 700, 0));
	UPawn* listener = Pawn(vec3(-500, 700, 0));
	UPawn* walled = Pawn(vec3(300, 0, 0));
	Chain({ maker, listener, walled });
	maker->Instigator() = maker;
	auto slot = [&](const PropertyDataOffset& offset) { return maker->Value<float>(offset); };
	// The event names the receiver, the loudness and the noise maker. walled is in the chain too
	// but must not appear, as the wall is in between.
	std::string heard = "event HearNoise " + listener->Name.ToString() + " 1 " + maker->Name.ToString();

	Events.Take();
	maker->MakeNoise(1);
	EXPECT_EQ(Lines("event HearNoise"), (std::vector<std::string>{ heard }));
	EXPECT_EQ(slot(PropOffsets_Pawn.noise1time), 10);
	EXPECT_EQ(slot(PropOffsets_Pawn.noise1loudness), 1);

	// The same noise from the same spot a moment later is not made again.
	World.LevelInfo->TimeSeconds() = 10.1f;
	Events.Take();
	maker->MakeNoise(1);
	EXPECT_TRUE(Lines("event HearNoise").empty());
	EXPECT_EQ(slot(PropOffsets_Pawn.noise2time), 0);

	// 100 units away with both slots fresh: slot 2 takes it when it is at least as loud as slot 2's noise.
	maker->Value<float>(PropOffsets_Pawn.noise2time) = 10.05f;
	maker->Value<float>(PropOffsets_Pawn.noise2loudness) = 0.5f;
	maker->Location() += vec3(0, 100, 0);
	// 0.4 is below the 0.5 held in slot 2 and is dropped. 0.6 then replaces it with the time 10.1,
	// and slot 1 keeps its 10.
	maker->MakeNoise(0.4f);
	EXPECT_EQ(slot(PropOffsets_Pawn.noise2loudness), 0.5f);
	maker->MakeNoise(0.6f);
	EXPECT_EQ(slot(PropOffsets_Pawn.noise2loudness), 0.6f);
	EXPECT_FLOAT_EQ(slot(PropOffsets_Pawn.noise2time), 10.1f);
	EXPECT_EQ(slot(PropOffsets_Pawn.noise1time), 10);

	// A client makes no noise, and an actor without an instigator none either.
	World.LevelInfo->NetMode() = 3;
	// Ten seconds later the noise in slot 1 is old, so its unchanged time comes from the net mode
	// here and from the null instigator below.
	World.LevelInfo->TimeSeconds() = 20;
	maker->MakeNoise(1);
	EXPECT_EQ(slot(PropOffsets_Pawn.noise1time), 10);
	World.LevelInfo->NetMode() = 0;
	maker->Instigator() = nullptr;
	maker->MakeNoise(1);
	EXPECT_EQ(slot(PropOffsets_Pawn.noise1time), 10);
}

TEST_F(PawnSensesTest, PlayerCanSeeMeWithin500UnitsInsideTheViewConeOrFromBehindView)
{
	struct Case
	{
		float Distance;
		int32_t Yaw;
		bool BehindView;
		bool Seen;
	};
	// 32768 is half of the 65536 units in a turn, so the looker faces away. The actor 300 units
	// off is then seen only with the behind view.
	const Case cases[] = {
		{ 499, 0, false, true }, { 501, 0, false, false }, { 300, 32768, false, false }, { 300, 32768, true, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Distance << " yaw " << c.Yaw << " behind " << c.BehindView);
		UPawn* looker = Pawn(vec3(-900, 700, 0));
		looker->ViewRotation() = Rotator(0, c.Yaw, 0);
		looker->bBehindView() = c.BehindView;
		UActor* seen = Spawn("Decoration", vec3(-900 + c.Distance, 700, 0), 5, 5);
		Chain({ looker });
		EXPECT_EQ(seen->PlayerCanSeeMe(), c.Seen);
		looker->Destroy();
	}
}
