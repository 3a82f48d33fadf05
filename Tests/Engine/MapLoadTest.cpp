/*
 * Tests how the engine enters a level: it builds a URL, loads the map, spawns the game info, logs
 * the player in and carries pawns and items on to the next level. In-process tests run an Engine
 * inside a MapWorld, whose recorder turns script events into lines, so the order of events is the
 * main evidence; the others compare the output of a probe process. LoadMap comes before
 * LoginPlayer, because the login asks the loaded level's game info. ClientTravel only records a
 * request, which the test passes on to CollectTravelInfo and LoadMap itself. Log lines and spawn
 * numbers are shared by the whole process.
 */
#include "Engine.h"

#include "ActorTravelInfo.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"
#include "Support/ProbeRun.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/RunningWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/UClass.h"
#include "UObject/Extension/UConversation.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/Resources/UTexture.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/CallEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
	// Takes the options by value, so the caller's copy keeps its setting.
	MiniGameOptions WithMaps(MiniGameOptions options)
	{
		options.Maps = true;
		return options;
	}

	// An engine on a mini game with maps, its events recorded once it starts.
	struct MapWorld
	{
		// Game receives its options at construction, so the maps have to be switched on here in
		// the initializer list.
		explicit MapWorld(MiniGameOptions options = {}) : Game(WithMaps(options)) {}

		// Kept apart from the constructor so that a test can first write ini files and maps into
		// Game. The recorder is created after the engine, so events raised while the engine is
		// constructed are not in its lines. The reference stays valid until the next Start or the
		// end of this object.
		Engine& Start()
		{
			E = std::make_unique<Engine>(Game.Info);
			Events = std::make_unique<MiniGameEvents>();
			return *E;
		}

		// Swaps the recorded lines out, which leaves the recorder empty: the next call returns
		// only what happened since. Start must have run, as Events is null before it.
		std::vector<std::string> Take()
		{
			std::vector<std::string> lines;
			lines.swap(Events->Lines);
			return lines;
		}

		// The start of the game: the entry map, the start map and the login.
		void Play()
		{
			// Test becomes the current map while Entry stays loaded beside it. The empty second
			// argument means that no travel text comes along, so the login starts with a fresh
			// pawn.
			E->LoadEntryMap();
			E->LoadMap(E->MakeLocalURL("Test"), {});
			E->LoginPlayer();
		}

		// Members are destroyed in reverse order: the recorder goes before the engine, and the
		// engine before the game folder and the home folder. Keep this order when adding a member.
		HomeScope Home;
		MiniGame Game;
		std::unique_ptr<Engine> E;
		std::unique_ptr<MiniGameEvents> Events;
	};

	// Turns a failure into text, so that a test can compare outcome and message in one step. Only
	// the first line of the message is kept, and "no error" stands for a run that returned.
	// Anything thrown that is not a std::exception passes through.
	std::string ErrorOf(const std::function<void()>& run)
	{
		try
		{
			run();
		}
		catch (const std::exception& e)
		{
			return Exception::FirstLine(e);
		}
		return "no error";
	}

	// Counts the lines that equal the text as a whole; a part of a line does not match. Take the
	// start index from the size of the logger's list just before the step under test, since the
	// list also holds the lines of earlier tests.
	size_t LoggedSince(size_t from, const std::string& text)
	{
		size_t count = 0;
		const auto& lines = Logger::Get().Lines;
		for (size_t i = from; i < lines.size(); i++)
			count += lines[i].Text == text ? 1 : 0;
		return count;
	}

	// Puts the arguments that describe the game first, in the order command, folder, game, engine
	// and build, and the test's own options last. The values come from the MiniGame itself, so the
	// probe process sees the same version as an in-process engine would.
	std::vector<std::string> GameArgs(const char* command, const MiniGame& game, std::vector<std::string> more = {})
	{
		std::vector<std::string> args = { command, game.Root.string(), "--game", game.Options.Game, "--engine",
			std::to_string(game.Options.EngineVersion), "--build", std::to_string(game.Info.BuildVersion) };
		args.insert(args.end(), more.begin(), more.end());
		return args;
	}
}

TEST(MapLoadTest, LocalURLsAppendTheExtensionUnlessTheTextHoldsItAndCarryThePlayerDefaults)
{
	MapWorld world;
	world.Game.WriteIni("User.ini", "[DefaultPlayer]\nName=Hero\nteam=1\n");
	Engine& engine = world.Start();
	struct Case
	{
		const char* Text;
		const char* Map;
		const char* Portal;
	} cases[] = {
		{ "Test", "Test.unr", "" },
		{ "Test.unr", "Test.unr", "" },
		{ "A#B", "A.unr", "B" },
		{ "A#P.unr", "A", "P.unr" },          // the extension in the portal counts
		{ "A?x=1/b", "A?x=1/b.unr", "" },     // no option or host parsing
		{ "my.unrmap", "my.unrmap", "" },
		{ "A#", "A.unr", "" },
		{ "", "", "" },                       // no text, no map
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		// The extension is looked for in the whole text. "my.unrmap" holds ".unr" and gets nothing
		// added, while "A?x=1/b" holds none and gets it at the end, after the part that looks like
		// an option.
		URL url = engine.MakeLocalURL(c.Text);
		EXPECT_EQ(url.Map, c.Map);
		EXPECT_EQ(url.Portal, c.Portal);
		// The seven options stand in a fixed order. Name and team come from the ini text written
		// above; keys that it lacks are still listed, with an empty value.
		EXPECT_EQ(url.GetOptions(), "?Name=Hero?Class=?team=1?skin=?Face=?Voice=?OverrideClass=");
		EXPECT_EQ(url.Protocol, "unreal");
		EXPECT_EQ(url.Port, 7777);
	}
}

TEST(MapLoadTest, ProbeLoadsTheEntryAndStartMapsAndLogsThePlayerIn)
{
	HomeScope home;
	MiniGame game(WithMaps({}));
	// The output starts with the entry map, six events of its game info alone, and the second
	// InitGame marks the start of Test. Each pass goes through the whole actor list before the
	// next pass begins, so the lines are grouped by event and not by actor.
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-loadmap", game));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// The spark spawned in BeginPlay gets its spawn events from the spawn, then BeginPlay, PostBeginPlay and
	// SetInitialState from the passes (it stands behind the actor that spawned it), never the PreBeginPlay
	// pass. The deleted MiniActor1 gets nothing.
	EXPECT_EQ(result.Out,
		"event gameinfo InitGame\nevent gameinfo PreBeginPlay\nevent gameinfo BeginPlay\nevent gameinfo PostBeginPlay\n"
		"event gameinfo SetInitialState\nevent gameinfo DetailChange\n"
		"event gameinfo InitGame\n"
		"event MiniSpawner0 PreBeginPlay\nevent MiniActor0 PreBeginPlay\nevent gameinfo PreBeginPlay\n"
		"event MiniSpawner0 BeginPlay\n"
		"event MiniSpark0 PreBeginPlay\nevent MiniSpark0 BeginPlay\nevent MiniSpark0 PostBeginPlay\nevent MiniSpark0 SetInitialState\n"
		"event MiniActor0 BeginPlay\nevent gameinfo BeginPlay\nevent MiniSpark0 BeginPlay\n"
		"event MiniSpawner0 PostBeginPlay\nevent MiniActor0 PostBeginPlay\nevent gameinfo PostBeginPlay\nevent MiniSpark0 PostBeginPlay\n"
		"event MiniSpawner0 SetInitialState\nevent MiniActor0 SetInitialState\nevent gameinfo SetInitialState\nevent MiniSpark0 SetInitialState\n"
		"event gameinfo DetailChange\n"
		"event gameinfo PreLogin\nevent gameinfo Login\n"
		"event MiniPlayer0 PreBeginPlay\nevent MiniPlayer0 BeginPlay\nevent MiniPlayer0 PostBeginPlay\nevent MiniPlayer0 SetInitialState\n"
		"event MiniPlayer0 Possess\nevent MiniPlayer0 TravelPreAccept\nevent gameinfo AcceptInventory\nevent MiniPlayer0 TravelPostAccept\n"
		"event gameinfo PostLogin\n"
		"level Test\ngameinfo MiniGameInfo\npawn MiniPlayer0\n");

	ProbeResult other = RunProbe(VE_PROBE_PATH, GameArgs("engine-loadmap", game, { "--noentrymap", "--url", "Test2" }));
	ASSERT_EQ(other.ExitCode, 0) << other.Err;
	// The 24 characters are exactly the first line with its line break.
	EXPECT_EQ(other.Out.substr(0, 24), "event gameinfo InitGame\n");
	EXPECT_NE(other.Out.find("level Test2\n"), std::string::npos);
	// The spawner stands in Test, so its absence shows that only the map named by the URL was
	// loaded.
	EXPECT_EQ(other.Out.find("MiniSpawner0"), std::string::npos);
}

TEST(MapLoadTest, DeusExAddsAPostPostBeginPlayPassByName)
{
	HomeScope home;
	MiniGame game(WithMaps({ "DeusEx", 500, 1112 }));
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-loadmap", game, { "--noentrymap" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// The spark is last in the actor list, so its SetInitialState ends that pass. The text
	// therefore pins the extra pass between SetInitialState and DetailChange.
	std::string pass = "event MiniSpark0 SetInitialState\n"
					   "event MiniSpawner0 PostPostBeginPlay\nevent MiniActor0 PostPostBeginPlay\nevent gameinfo PostPostBeginPlay\n"
					   "event MiniSpark0 PostPostBeginPlay\nevent gameinfo DetailChange\n";
	EXPECT_NE(result.Out.find(pass), std::string::npos) << result.Out;
	// The spawn itself raises it too, for Deus Ex only.
	EXPECT_NE(result.Out.find("event MiniSpark0 SetInitialState\nevent MiniSpark0 PostPostBeginPlay\nevent MiniActor0 BeginPlay\n"),
		std::string::npos);
}

TEST(MapLoadTest, LoadingPreparesTheLevelInfoSpawnsTheGameInfoAndKeepsTheWorldCurrent)
{
	MapWorld world;
	Engine& engine = world.Start();
	engine.LoadEntryMap();
	// Loading the entry map fills EntryLevel only. The current level and the running world stay
	// empty until LoadMap runs.
	EXPECT_EQ(engine.Maps.EntryLevel.Package->Name.ToString(), "Entry");
	EXPECT_EQ(engine.Maps.CurrentLevel.Package, nullptr);
	EXPECT_EQ(GetRunningWorld().Level, nullptr);

	// A leftover request is planted here to show that LoadMap clears it, map and options alike;
	// otherwise it would still be pending once the new level runs.
	engine.Pending.TravelURL = URL("Elsewhere?x=1#p");
	engine.LoadMap(engine.MakeLocalURL("Test"), { { "Player", "Pkg.A#player:?" } });
	EXPECT_EQ(engine.Pending.TravelURL.Map, "");
	EXPECT_TRUE(engine.Pending.TravelURL.Options.empty());

	ULevel* level = engine.Maps.CurrentLevel.Level;
	ULevelInfo* info = engine.Maps.CurrentLevel.LevelInfo;
	UGameInfo* game = engine.Maps.CurrentLevel.GameInfo;
	ASSERT_NE(game, nullptr);
	// The travel text is kept on the level, where the later login finds it under the player's
	// name.
	EXPECT_EQ(level->TravelInfo.at("Player"), "Pkg.A#player:?");
	EXPECT_EQ(info->Value<std::string>(PropOffsets_LevelInfo.ComputerName), "MyComputer");
	EXPECT_EQ(info->Value<std::string>(PropOffsets_LevelInfo.EngineVersion), engine.Session.LaunchInfo.VersionText + " VE");
	EXPECT_EQ(info->Value<std::string>(PropOffsets_LevelInfo.MinNetVersion), engine.Session.LaunchInfo.VersionText + " VE");
	EXPECT_TRUE(info->bHighDetailMode());
	EXPECT_EQ(info->DefaultTexture(), engine.Objects.DefaultTexture);
	EXPECT_EQ(info->LevelURL.Map, "Test.unr");
	// The two flags mark the end of the start-up passes: play has begun and the start-up phase is
	// over.
	EXPECT_TRUE(info->bBegunPlay());
	EXPECT_FALSE(info->bStartup());
	EXPECT_EQ(info->Game(), game);

	// LevelInfo0, MiniSpawner0, MiniActor0, the deleted MiniActor1's empty slot, the game info, the spark.
	ASSERT_EQ(level->Actors.size(), 6u);
	// A deleted actor leaves a null slot instead of moving the others up. The game info behind it
	// therefore has index 4, and its ActorIndex has to agree with that position.
	EXPECT_EQ(level->Actors[3], nullptr);
	// The deleted actor is still an object of the package and can be found by name; it is only
	// gone from the actor list.
	UActor* deleted = UObject::Cast<UActor>(engine.Maps.CurrentLevel.Package->GetUObject(NameString("MiniActor"), NameString("MiniActor1")));
	EXPECT_TRUE(deleted->bDeleteMe());
	EXPECT_EQ(level->Actors[4], game);
	EXPECT_EQ(game->ActorIndex, 4);
	EXPECT_EQ(game->Name.ToString(), "gameinfo");
	EXPECT_EQ(game->Tag().ToString(), "MiniGameInfo");
	EXPECT_EQ(game->Package, engine.Maps.CurrentLevel.Package);
	// Spawn numbers count on through the process, so earlier tests decide the spark's number.
	EXPECT_EQ(level->Actors[5]->GetClassName().ToString(), "MiniSpark");
	for (UActor* actor : level->Actors)
	{
		// Slot 3 is null, so a walk over Actors has to test each entry.
		if (actor)
		{
			EXPECT_EQ(actor->XLevel(), level) << actor->Name.ToString();
		}
	}
	// The running world is state of the process and not of the engine object, so each of its
	// entries has to follow the level just loaded.
	const RunningWorld& running = GetRunningWorld();
	EXPECT_EQ(running.MapPackage, engine.Maps.CurrentLevel.Package);
	EXPECT_EQ(running.Level, level);
	EXPECT_EQ(running.LevelInfo, info);
	EXPECT_EQ(running.GameInfo, game);
	EXPECT_EQ(running.AudioDevice, engine.Objects.AudioDev);

	// The entry map loaded again as the current map is a package of its own whose level begins play; the
	// entry level stays loaded as it was when the next map replaces that one.
	world.Take();
	// Earlier events are dropped first, so that the count below belongs to this load alone.
	engine.LoadMap(engine.MakeLocalURL("Entry"), {});
	EXPECT_NE(engine.Maps.CurrentLevel.Package, engine.Maps.EntryLevel.Package);
	// Entry holds no scripted actor, so its game info raises all six: InitGame, the four start-up
	// events and DetailChange.
	EXPECT_EQ(world.Take().size(), 6u);
	engine.LoadMap(engine.MakeLocalURL("Test2"), {});
	EXPECT_EQ(engine.Maps.EntryMapRoot.Object, engine.Maps.EntryLevel.Package);
	EXPECT_EQ(engine.Maps.CurrentMapRoot.Object, engine.Maps.CurrentLevel.Package);
	// These two are the level info and the game info. A third would mean that a later load had
	// spawned something into the entry level.
	EXPECT_EQ(engine.Maps.EntryLevel.Level->Actors.size(), 2u);
	EXPECT_EQ(engine.Maps.EntryLevel.LevelInfo->Game(), engine.Maps.EntryLevel.GameInfo);
}

TEST(MapLoadTest, ALevelThatHasPlayedBeforeIsNotBegunAgain)
{
	MapWorld world;
	// The map is written as one whose play has begun, the state of a level saved in the middle of
	// a game.
	world.Game.WriteMap({ .Name = "Played", .Actors = { { "MiniGame.MiniActor", "MiniActor0" } }, .BegunPlay = true });
	Engine& engine = world.Start();
	engine.LoadMap(engine.MakeLocalURL("Played"), {});
	// Neither InitGame nor the start-up passes are raised, as they would set up the actors a
	// second time. The game info is still there and linked to the level info, and DetailChange
	// still comes.
	EXPECT_EQ(world.Take(), std::vector<std::string>{ "event gameinfo DetailChange" });
	EXPECT_EQ(engine.Maps.CurrentLevel.LevelInfo->Game(), engine.Maps.CurrentLevel.GameInfo);
}

TEST(MapLoadTest, AnObjectValueOfAnotherClassThanDeclaredLoadsAsNoneAndTheLevelPlays)
{
	// The exports of the map that the values of the actor Victim0 name.
	struct Refs
	{
		// These indices are known only while the package is being built, so each case receives
		// them as an argument instead of holding them in the table.
		int32_t LevelInfo = 0;
		int32_t Keypoint = 0;
		int32_t Palette = 0;
	};
	struct Loaded
	{
		UActor* Victim;
		ULevelInfo* Info;
		UActor* Keypoint;
	};
	// One row writes the properties of Victim0, checks what the loaded actor holds and names the
	// line expected in the log.
	struct Case
	{
		const char* What;
		std::function<void(TaggedPropertyWriter& tags, const Refs& refs)> Values;
		std::function<void(const Loaded& loaded)> Check;
		std::string Logged; // empty: every value is kept
	};
	// Writes a PointRegion as the package stores it: the zone as an object index, then a 32-bit
	// leaf and a byte. The 7 and the 3 are there to show that reading goes on at the right place
	// after a zone was refused.
	auto region = [](int32_t zone) {
		ByteWriter bytes;
		bytes.Index(zone);
		bytes.I32(7);
		bytes.U8(3);
		return bytes.Bytes;
	};
	const Case cases[] = {
		{ "a Level naming a Keypoint", [](TaggedPropertyWriter& tags, const Refs& r) { tags.Object("Level", r.Keypoint); },
			[](const Loaded& l) { EXPECT_EQ(l.Victim->Level().Raw(), nullptr); },
			"Property Level of Victim0 in package Mixed names Keypoint0 (class Keypoint), which is no LevelInfo: loaded as None" },
		{ "a Level naming the level info", [](TaggedPropertyWriter& tags, const Refs& r) { tags.Object("Level", r.LevelInfo); },
			[](const Loaded& l) { EXPECT_EQ(l.Victim->Level(), l.Info); }, "" },
		{ "an Owner naming a Keypoint, an actor of a derived class",
			[](TaggedPropertyWriter& tags, const Refs& r) {
				// Here and in the rows below the level itself is valid, so the victim takes its
				// events and only the other property is on trial.
				tags.Object("Level", r.LevelInfo);
				tags.Object("Owner", r.Keypoint);
			},
			[](const Loaded& l) { EXPECT_EQ(l.Victim->Owner(), l.Keypoint); }, "" },
		{ "an element of a static array naming a palette",
			[](TaggedPropertyWriter& tags, const Refs& r) {
				tags.Object("Level", r.LevelInfo);
				// Element 1 holds a fitting actor and element 2 does not. Refusing the one must
				// leave its neighbour alone, so the check is made for each element and not for the
				// array as a whole.
				tags.Object("Touching", r.Keypoint, 1);
				tags.Object("Touching", r.Palette, 2);
			},
			[](const Loaded& l) {
				EXPECT_EQ(l.Victim->Touching(1), l.Keypoint);
				EXPECT_EQ(l.Victim->Touching(2).Raw(), nullptr);
			},
			"Property Touching of Victim0 in package Mixed names MixedPalette (class Palette), which is no Actor: loaded as None" },
		{ "a struct member naming a Keypoint",
			[&](TaggedPropertyWriter& tags, const Refs& r) {
				tags.Object("Level", r.LevelInfo);
				tags.Struct("Region", "PointRegion", region(r.Keypoint));
			},
			[](const Loaded& l) {
				PointRegion read = l.Victim->Region();
				EXPECT_EQ(read.Zone, nullptr);
				// The members after it are read on.
				EXPECT_EQ(read.BspLeaf, 7);
				EXPECT_EQ(read.ZoneNumber, 3);
			},
			"Property Zone of Victim0 in package Mixed names Keypoint0 (class Keypoint), which is no ZoneInfo: loaded as None" },
		{ "a struct member naming the level info, a zone of a derived class",
			[&](TaggedPropertyWriter& tags, const Refs& r) {
				tags.Object("Level", r.LevelInfo);
				tags.Struct("Region", "PointRegion", region(r.LevelInfo));
			},
			[](const Loaded& l) { EXPECT_EQ(l.Victim->Region().Zone, l.Info); }, "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		MapWorld world;
		MiniGameMap map{ "Mixed", { { "MiniGame.MiniActor", "MiniActor0" } } };
		// Adds the palette and the keypoint first, because the victim's properties need their
		// indices. The inner lambdas refer to refs, a local of this callback, so the values have
		// to be written before it returns.
		map.Contents = [&](MapPackageBuilder& builder, int32_t levelInfo, std::vector<int32_t>& actors) {
			Refs refs;
			refs.LevelInfo = levelInfo;
			ByteWriter palette;
			// The palette's data is a count of 256 followed by that many 32-bit entries.
			palette.Index(256);
			for (int i = 0; i < 256; i++)
				palette.U32(0xFF000000u);
			refs.Palette = builder.AddObject("Palette", "MixedPalette", palette.Bytes);
			refs.Keypoint = builder.AddTagged("Engine.Keypoint", "Keypoint0", [&](TaggedPropertyWriter& tags) { tags.Object("Level", levelInfo); });
			// Only actors go into the level's list. The palette is merely an object of the package
			// and is left out.
			actors.push_back(refs.Keypoint);
			actors.push_back(builder.AddTagged("MiniGame.MiniActor", "Victim0", [&](TaggedPropertyWriter& tags) { c.Values(tags, refs); }));
		};
		world.Game.WriteMap(map);
		Engine& engine = world.Start();
		// Taken before the load, because the refusals are logged while the map's objects are read.
		size_t logFrom = Logger::Get().Lines.size();
		// The level plays: every actor with its level takes BeginPlay, and the one whose Level was refused none.
		engine.LoadMap(engine.MakeLocalURL("Mixed"), {});
		Package* mapPackage = engine.Maps.CurrentLevel.Package;
		Loaded loaded{ UObject::Cast<UActor>(mapPackage->GetUObject(NameString("MiniActor"), NameString("Victim0"))), engine.Maps.CurrentLevel.LevelInfo,
			UObject::Cast<UActor>(mapPackage->GetUObject(NameString("Keypoint"), NameString("Keypoint0"))) };
		ASSERT_NE(loaded.Victim, nullptr);
		ASSERT_NE(loaded.Keypoint, nullptr);
		std::vector<std::string> events = world.Take();
		// The ordinary actor serves as the control: a refused value in Victim0 must not keep the
		// rest of the level from playing.
		EXPECT_NE(std::find(events.begin(), events.end(), "event MiniActor0 BeginPlay"), events.end());
		bool victimPlays = std::find(events.begin(), events.end(), "event Victim0 BeginPlay") != events.end();
		// Ties the events to the level reference: a victim whose Level loaded as None takes no
		// BeginPlay, and in the other rows it takes one.
		EXPECT_EQ(victimPlays, loaded.Victim->Level() == loaded.Info);
		c.Check(loaded);
		EXPECT_EQ(LoggedSince(logFrom, c.Logged), c.Logged.empty() ? 0u : 1u);
		// Counts refusals whatever they name. With the exact match above, this shows that the
		// expected line is the only one, so no valid value was refused along the way.
		size_t refusals = 0;
		for (size_t i = logFrom; i < Logger::Get().Lines.size(); i++)
			refusals += Logger::Get().Lines[i].Text.find(": loaded as None") != std::string::npos ? 1 : 0;
		EXPECT_EQ(refusals, c.Logged.empty() ? 0u : 1u);

		// Stored by other means than a load (a script, a save), a value of another class reads as null as well:
		// the actor takes no events, as an actor without a level.
		loaded.Victim->Level().Raw() = loaded.Keypoint;
		// The raw slot now holds the keypoint, yet the typed read gives null: the class is checked
		// on reading too, not only at the load.
		EXPECT_EQ(loaded.Victim->Level(), nullptr);
		CallEvent(loaded.Victim, EventName::BeginPlay);
		EXPECT_TRUE(world.Take().empty());
	}
}

TEST(MapLoadTest, TheGameOptionChoosesTheGameInfoClassAndAnUnknownOneFallsBack)
{
	MapWorld world;
	Engine& engine = world.Start();
	// The first URL is the base and the second adds its game option, which names the class of the
	// game info to spawn.
	engine.LoadMap(URL(engine.MakeLocalURL("Test2"), URL("Test2?game=Engine.GameInfo")), {});
	EXPECT_EQ(engine.Maps.CurrentLevel.GameInfo->GetFullClassName().ToString(), "Engine.GameInfo");
	engine.LoadMap(URL(engine.MakeLocalURL("Test2"), URL("Test2?game=NoSuch.GameInfo")), {});
	// An unknown class does not stop the load: the level still gets its usual game info.
	EXPECT_EQ(engine.Maps.CurrentLevel.GameInfo->GetFullClassName().ToString(), "MiniGame.MiniGameInfo");
}

TEST(MapLoadTest, AGameOrPlayerClassOfTheSettingsThatCannotLoadIsLoggedAndFallsBack)
{
	MapWorld world;
	// This map brings no game info class of its own, so the DefaultGame setting decides the
	// outcome.
	world.Game.WriteMap({ "NoGame", {}, "LevelInfo0", false });
	Engine& engine = world.Start();
	struct Case
	{
		const char* DefaultGame;
		const char* Outcome; // the game info's class, or the error
		const char* Logged;  // the line logged, or empty
	};
	// The failing rows cover three separate reasons: the package is missing, the package lacks the
	// class, or the class is of the wrong kind. The class named as the replacement is not in the
	// mini game either, so all three end in the same error while the log tells them apart.
	const Case cases[] = {
		{ "MiniGame.MiniGameInfo", "MiniGame.MiniGameInfo", "" },
		{ "NoSuch.GameInfo", "Could not find any gameinfo class!",
			"Could not load config value NoSuch.GameInfo of DefaultGame: Could not find package NoSuch; using Botpack.DeathMatchPlus" },
		{ "MiniGame.NoSuchInfo", "Could not find any gameinfo class!",
			"Could not load config value MiniGame.NoSuchInfo of DefaultGame: package MiniGame has no class NoSuchInfo; using Botpack.DeathMatchPlus" },
		{ "Engine.Canvas", "Could not find any gameinfo class!",
			"Could not load config value Engine.Canvas of DefaultGame: the class is not a GameInfo; using Botpack.DeathMatchPlus" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.DefaultGame);
		// One engine serves all rows, so each LoadMap has to read the setting anew.
		engine.Packages()->Config().SetIniValue(NameString("System"), NameString("Engine.Engine"), NameString("DefaultGame"), c.DefaultGame);
		size_t from = Logger::Get().Lines.size();
		// Error and class share one string: a load without an error is replaced by the class it
		// chose.
		std::string outcome = ErrorOf([&] { engine.LoadMap(engine.MakeLocalURL("NoGame"), {}); });
		if (outcome == "no error")
			outcome = engine.Maps.CurrentLevel.GameInfo->GetFullClassName().ToString();
		EXPECT_EQ(outcome, c.Outcome);
		if (*c.Logged)
			EXPECT_EQ(LoggedSince(from, c.Logged), 1u);
		else
			EXPECT_EQ(LoggedSince(from, std::string("Could not load config value ") + c.DefaultGame + " of DefaultGame"), 0u);
	}

	// A player class that cannot load leaves the choice to the game, which logs the player in.
	engine.LoadMap(URL(engine.MakeLocalURL("Test2"), URL("Test2?Class=NoSuch.Player")), {});
	// The player class is looked up at the login and not at the load, so counting starts only now.
	size_t from = Logger::Get().Lines.size();
	engine.LoginPlayer();
	EXPECT_NE(engine.Objects.Viewport->Actor(), nullptr);
	EXPECT_EQ(LoggedSince(from, "Could not load config value NoSuch.Player of Class: Could not find package NoSuch; using the game's default player class"), 1u);
}

TEST(MapLoadTest, BrokenMapsStopTheLoadWithTheirMessage)
{
	// The two versions stand on either side of the limit: up to 299 a level info with a higher
	// number is accepted, from 300 on only LevelInfo0 is found.
	for (int version : { 299, 300 })
	{
		SCOPED_TRACE(version);
		MapWorld world({ "UnrealTournament", version });
		world.Game.WriteMap({ "Numbered", {}, "LevelInfo3" });
		world.Game.WriteMap({ .Name = "NoLevel", .Level = false });
		world.Game.WriteMap({ "NoGame", {}, "LevelInfo0", false });
		Engine& engine = world.Start();
		auto load = [&](const char* map) { return ErrorOf([&] { engine.LoadMap(engine.MakeLocalURL(map), {}); }); };
		// Older engines number level infos on up to 19.
		EXPECT_EQ(load("Numbered"), version == 299 ? "no error" : "Could not find the LevelInfo object for Numbered!");
		EXPECT_EQ(load("NoLevel"), "Could not find the Level object forNoLevel!");
		EXPECT_EQ(load("NoGame"), "Could not find any gameinfo class!");
		// The recorder answers InitGame with this text as the game's error. A game that refuses to
		// start stops the load, and its reason is carried in the exception.
		world.Events->InitGameError = "no room";
		EXPECT_EQ(load("Test"), "InitGame failed: no room");
	}
}

TEST(MapLoadTest, LoginPossessesThePawnOrStopsWithTheGamesRefusal)
{
	MapWorld world;
	Engine& engine = world.Start();
	engine.LoadMap(engine.MakeLocalURL("Test2"), {});
	// Drops the events of the load, so that the next Take holds the login alone.
	world.Take();
	Array<UObject*> accepted = engine.LoginPlayer();
	// The list names the objects made or filled from travel text. None was given to LoadMap, so it
	// is empty although the pawn exists.
	EXPECT_TRUE(accepted.empty());
	UPlayerPawn* pawn = engine.Objects.Viewport->Actor();
	ASSERT_NE(pawn, nullptr);
	EXPECT_EQ(pawn->Player(), engine.Objects.Viewport);
	// The number in the pawn's name depends on what was spawned earlier in the process, so the
	// name is read and not written out.
	std::string name = pawn->Name.ToString();
	EXPECT_EQ(world.Take(), (std::vector<std::string>{ "event gameinfo PreLogin", "event gameinfo Login", "event " + name + " PreBeginPlay",
		"event " + name + " BeginPlay", "event " + name + " PostBeginPlay", "event " + name + " SetInitialState", "event " + name + " Possess",
		"event " + name + " TravelPreAccept", "event gameinfo AcceptInventory", "event " + name + " TravelPostAccept", "event gameinfo PostLogin" }));

	// The recorder's fields play the game's part in the login. Each is cleared before the next is
	// set, so that every message has a single cause. PreLogin is asked before Login, and a refusal
	// there ends the login at once.
	world.Events->PreLoginError = "full";
	world.Events->PreLoginFailCode = "F1";
	EXPECT_EQ(ErrorOf([&] { engine.LoginPlayer(); }), "GameInfo prelogin failed: full (F1)");
	world.Events->PreLoginError.clear();
	// A fail code alone is enough to refuse; the message then has nothing between the colon and
	// the code.
	world.Events->PreLoginFailCode = "F2";
	EXPECT_EQ(ErrorOf([&] { engine.LoginPlayer(); }), "GameInfo prelogin failed:  (F2)");
	world.Events->PreLoginFailCode.clear();
	world.Events->LoginError = "banned";
	EXPECT_EQ(ErrorOf([&] { engine.LoginPlayer(); }), "GameInfo login failed: banned");
	world.Events->LoginError.clear();
	world.Events->LoginReturnsNone = true;
	// A game that gives no reason still has one.
	EXPECT_EQ(ErrorOf([&] { engine.LoginPlayer(); }), "GameInfo login failed: MiniGameInfo.Login returned no player pawn");
}

TEST(MapLoadTest, ClientTravelRecordsTheRequestWithThePlayerOptions)
{
	MapWorld world;
	world.Game.WriteIni("User.ini", "[DefaultPlayer]\nName=Hero\nskin=Red\n");
	Engine& engine = world.Start();
	world.Play();
	PackageManager& packages = *engine.Packages();

	// The entry option asks for the entry level, which is loaded already. No map is therefore
	// recorded, and the wish to take items along is dropped although it was passed as true.
	engine.ClientTravel("Other?entry", 1, true);
	EXPECT_TRUE(engine.Pending.TravelToEntry);
	EXPECT_EQ(engine.Pending.TravelType, TravelType::Absolute);
	EXPECT_FALSE(engine.Pending.TravelItems);
	EXPECT_EQ(engine.Pending.TravelURL.Map, "");

	// A Name option becomes the player's default; the missing options come from the defaults.
	engine.ClientTravel("Other?Name=Ann?team=2", 0, true);
	EXPECT_EQ(packages.Config().GetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString("Name")), "Ann");
	EXPECT_EQ(engine.Pending.TravelURL.Map, "Other");
	// The options of the text come first in their own order, and the missing ones follow in the
	// order of the defaults. The team is 2 from the text, while the skin is Red from the ini.
	EXPECT_EQ(engine.Pending.TravelURL.GetOptions(), "?Name=Ann?team=2?Class=?skin=Red?Face=?Voice=?OverrideClass=");
	EXPECT_EQ(engine.Pending.TravelType, TravelType::Absolute);
	EXPECT_TRUE(engine.Pending.TravelItems);

	// The option is changed in the pending URL only, while the stored default is still Ann.
	// Finding Kept afterwards shows that type 1 takes the options from the pending URL and not
	// from the settings.
	engine.Pending.TravelURL.AddOrReplaceOption("name=Kept");
	engine.ClientTravel("Next", 1, false);
	EXPECT_EQ(engine.Pending.TravelURL.Map, "Next");
	EXPECT_EQ(engine.Pending.TravelURL.GetOption("name"), "Kept");

	// Type 2 resolves against the pending URL and carries the difficulty unless the URL gives one.
	engine.Maps.CurrentLevel.GameInfo->Value<uint8_t>(PropOffsets_GameInfo.Difficulty) = 2;
	engine.Pending.TravelURL = URL("Here?Keep=1");
	// The text replaces the map and adds the portal, while Keep=1 is inherited from the pending
	// URL. The difficulty is the 2 just written into the current game info.
	engine.ClientTravel("There#Door", 2, false);
	EXPECT_EQ(engine.Pending.TravelURL.Map, "There");
	EXPECT_EQ(engine.Pending.TravelURL.Portal, "Door");
	EXPECT_TRUE(engine.Pending.TravelURL.HasOption("Keep"));
	EXPECT_EQ(engine.Pending.TravelURL.GetOption("Difficulty"), "2");
	// A difficulty given in the text wins over the one of the running game, so the result is 3 and
	// not 2.
	engine.ClientTravel("There?Difficulty=3", 2, false);
	EXPECT_EQ(engine.Pending.TravelURL.GetOption("Difficulty"), "3");
	EXPECT_EQ(engine.Pending.TravelType, TravelType::Relative);
	engine.ClientTravel("Nowhere", 7, true);
	// A type that is none of the known ones leaves the URL as the previous call set it, yet the
	// type itself is recorded.
	EXPECT_EQ(engine.Pending.TravelURL.Map, "There");
	// A byte outside the types is kept as given.
	EXPECT_EQ(uint8_t(engine.Pending.TravelType), 7);
}

TEST(MapLoadTest, OlderEnginesKeepThePlayerOptionsInTheSystemIni)
{
	// At version 200 the player options belong to section URL of the system ini. The lookups below
	// show the new name there and the DefaultPlayer section left untouched.
	MapWorld world({ "Unreal", 200 });
	Engine& engine = world.Start();
	engine.ClientTravel("Other?Name=Ann", 0, false);
	EXPECT_EQ(engine.Packages()->Config().GetIniValue(NameString("System"), NameString("URL"), NameString("Name")), "Ann");
	EXPECT_EQ(engine.Packages()->Config().GetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString("Name")), "Player");
}

TEST(MapLoadTest, TravelCarriesThePawnAndItsItemsToTheNewLevel)
{
	MapWorld world;
	Engine& engine = world.Start();
	world.Play();
	UPlayerPawn* pawn = engine.Objects.Viewport->Actor();
	// The item is owned by the pawn and hung on its Inventory below. That link is how the
	// collecting step finds it.
	UActor* item = pawn->Spawn(engine.Packages()->FindClass(NameString("MiniGame.MiniItem")), pawn);
	item->SetInt(NameString("Charge"), 800);
	pawn->SetObject(NameString("Inventory"), item);
	pawn->SetInt(NameString("Health"), 75);

	engine.ClientTravel("Test2", 2, true);
	// Has to run before LoadMap, which replaces the level that the pawn and its item live in.
	LevelTravelText travel = engine.CollectTravelInfo(engine.Pending.TravelItems);
	ASSERT_EQ(travel.size(), 1u);
	// Each object is written as class, handle and values, closed by a question mark. The pawn has
	// the handle player and the items are numbered from item1, so Inventory=item1 refers to the
	// second entry.
	EXPECT_EQ(travel.at("Player"), "MiniGame.MiniPlayer#player:Health=75;Inventory=item1?MiniGame.MiniItem#item1:Charge=800?");
	engine.LoadMap(engine.Pending.TravelURL, travel);
	world.Take();
	Array<UObject*> accepted = engine.LoginPlayer();
	UPlayerPawn* arrived = engine.Objects.Viewport->Actor();
	ASSERT_EQ(accepted.size(), 2u);
	// The accepted objects keep the order of the text, so the pawn is first and the item second.
	EXPECT_EQ(accepted[0], arrived);
	UActor* carried = UObject::Cast<UActor>(accepted[1]);
	EXPECT_EQ(carried->GetInt(NameString("Charge")), 800);
	// The item is a new actor of the new level. Its owner is the pawn that arrived, not the one
	// that was left behind.
	EXPECT_EQ(carried->Owner(), arrived);
	EXPECT_EQ(arrived->GetInt(NameString("Health")), 75);
	// Inventory is followed to find the items but only restored when it travels itself.
	EXPECT_EQ(arrived->GetObject(NameString("Inventory")), nullptr);

	// The carried item's own spawn events left out: the travel events in order, twice for the pawn.
	std::string a = "event " + arrived->Name.ToString(), c = "event " + carried->Name.ToString();
	std::vector<std::string> travelEvents;
	for (const std::string& line : world.Take())
	{
		// Spawning raises events of its own for the pawn and the item. They are filtered out here,
		// because only the order of the travel events matters.
		if (line.find("BeginPlay") == std::string::npos && line.find("SetInitialState") == std::string::npos)
			travelEvents.push_back(line);
	}
	// The pawn gets one pair of travel events from the login and another as a member of the
	// accepted list. AcceptInventory stands between the two halves, so the game sees the items
	// after their TravelPreAccept and before their TravelPostAccept.
	EXPECT_EQ(travelEvents, (std::vector<std::string>{ "event gameinfo PreLogin", "event gameinfo Login", a + " Possess", a + " TravelPreAccept",
		a + " TravelPreAccept", c + " TravelPreAccept", "event gameinfo AcceptInventory", a + " TravelPostAccept", c + " TravelPostAccept",
		a + " TravelPostAccept", "event gameinfo PostLogin" }));
}

TEST(MapLoadTest, AcceptingCreatesTransientObjectsAndRestoresReferencesByHandle)
{
	MapWorld world;
	Engine& engine = world.Start();
	world.Play();
	UPlayerPawn* pawn = engine.Objects.Viewport->Actor();
	size_t from = Logger::Get().Lines.size();
	// Handles compare without case, "None" only as written; an array travels element by element only for
	// references, and a bare key does not name an element.
	Array<UObject*> accepted = ActorTravelInfo::Accept(pawn,
		"MiniGame.MiniPlayer#player:Health=5;Notes[0]=none;Notes[1]=ITEM2?"
		"MiniGame.MiniNote#item2:Counts=7;Item=None;Text=a+b%3b?"
		"No.Such#item3:?"
		"MiniGame.MiniNote#item4:Counts[0]=3;Counts[1]=4;Item=item9?");
	// Four entries yield three objects: the class No.Such cannot be spawned, so its entry is
	// logged and skipped while the later ones still count.
	ASSERT_EQ(accepted.size(), 3u);
	EXPECT_EQ(accepted[0], pawn);
	UObject* note = accepted[1];
	// A travelled object that is no actor gets no place in the level: it is created without a name
	// in the Transient package.
	EXPECT_EQ(note->Package->Name.ToString(), "Transient");
	EXPECT_TRUE(note->Name.IsNone());
	EXPECT_EQ(uint32_t(note->Flags) & 0x4000u, 0x4000u);
	// In the text a plus sign stands for a space and %3b for a semicolon, which would otherwise
	// end the value.
	EXPECT_EQ(note->GetString(NameString("Text")), "a b;");
	// Counts is an array, so the bare key in Counts=7 is not applied and the first element stays
	// 0.
	EXPECT_EQ(note->GetInt(NameString("Counts")), 0);
	UObject** notes = static_cast<UObject**>(pawn->PropertyValuePtrByName(NameString("Notes")));
	// ITEM2 finds the entry with the handle item2.
	EXPECT_EQ(notes[1], note);
	EXPECT_EQ(pawn->GetInt(NameString("Health")), 5);
	const int32_t* counts = static_cast<const int32_t*>(accepted[2]->PropertyValuePtrByName(NameString("Counts")));
	EXPECT_EQ(counts[0], 3);
	// Of an integer array only element 0 is taken over. The value 4 for element 1 is dropped,
	// which is what the message counted below reports.
	EXPECT_EQ(counts[1], 0);
	EXPECT_EQ(LoggedSince(from, "Warning: could not spawn travel object with class name: No.Such"), 1u);
	// Written in lower case, none is looked up as a handle and not found. Item=None in the second
	// entry is a null reference and logs nothing.
	EXPECT_EQ(LoggedSince(from, "Warning: could not find travel object: none"), 1u);
	EXPECT_EQ(LoggedSince(from, "Warning: could not find travel object: item9"), 1u);
	EXPECT_EQ(LoggedSince(from, "ActorTravelInfo.Accept does not travel arrays correctly"), 1u);

	// Collect writes such an array under its bare name, from its first element, strings in their quoted
	// text form and no null reference.
	EXPECT_EQ(ActorTravelInfo::Collect(pawn, true),
		"MiniGame.MiniPlayer#player:Health=5;Notes[1]=item1?MiniGame.MiniNote#item1:Counts=0;Text=%22a+b%3b%22?");
	// A malformed text changes nothing.
	EXPECT_EQ(ErrorOf([&] { ActorTravelInfo::Accept(pawn, "MiniGame.MiniPlayer#player:Health=1?Bad?"); }),
		"No Class name found while parsing Bad");
	// The broken entry comes after the valid Health=1, and Health is still 5: the whole text is
	// parsed before the first value is applied.
	EXPECT_EQ(pawn->GetInt(NameString("Health")), 5);
}

TEST(MapLoadTest, TravelDataAppliesOnlyToANewPawnOfTypeTwoTravelWithItsName)
{
	MapWorld world;
	Engine& engine = world.Start();
	world.Play();
	const std::string text = "MiniGame.MiniPlayer#player:Health=75?";
	// The first row meets all conditions of the transfer, and each of the others breaks one: the
	// travel type, a newly spawned pawn, an entry with the player's name, or any data at all. The
	// wrong type and an existing pawn are ordinary cases and log nothing.
	struct Case
	{
		TravelType Type;
		LevelTravelText Travel;
		bool ExistingPawn;
		const char* Logged;
		size_t Accepted;
	} cases[] = {
		{ TravelType::Relative, { { "Player", text } }, false, "", 1 },
		{ TravelType::Absolute, { { "Player", text } }, false, "", 0 },
		{ TravelType::Relative, { { "Player", text } }, true, "", 0 },
		{ TravelType::Relative, { { "Other", text } }, false, "Skipping travel transfer. Player 'Player' not found in travel info", 0 },
		{ TravelType::Relative, {}, false, "Skipping travel transfer. No travel data", 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Logged);
		// LoginPlayer reads the type that the pending request holds. LoadMap clears the pending
		// URL but leaves the type, so it can be set before the load.
		engine.Pending.TravelType = c.Type;
		engine.LoadMap(engine.MakeLocalURL("Test2"), c.Travel);
		// The recorder outlives each round, so the answer of an earlier row has to be removed;
		// without this the fourth row would get the pawn of the third.
		world.Events->LoginAnswer = nullptr;
		if (c.ExistingPawn)
		{
			// A pawn the level holds already: the login spawns nothing.
			UActor* pawn = engine.Maps.CurrentLevel.GameInfo->Spawn(engine.Packages()->FindClass(NameString("MiniGame.MiniPlayer")));
			world.Events->LoginAnswer = pawn;
		}
		// Taken after the load, so that only lines logged by the login are counted.
		size_t from = Logger::Get().Lines.size();
		EXPECT_EQ(engine.LoginPlayer().size(), c.Accepted);
		if (*c.Logged)
		{
			EXPECT_EQ(LoggedSince(from, c.Logged), 1u);
		}
		if (c.Accepted)
		{
			EXPECT_EQ(engine.Objects.Viewport->Actor()->GetInt(NameString("Health")), 75);
		}
	}

	// With no name at all the map's entries are named to no one.
	world.Events->LoginAnswer = nullptr;
	engine.Pending.TravelType = TravelType::Relative;
	URL nameless = engine.MakeLocalURL("Test2");
	// The local URL carries the default name, so it has to be replaced with an empty value to get
	// a player without one.
	nameless.AddOrReplaceOption("Name=");
	engine.LoadMap(nameless, { { "Player", text } });
	size_t from = Logger::Get().Lines.size();
	EXPECT_TRUE(engine.LoginPlayer().empty());
	EXPECT_EQ(LoggedSince(from, "Skipping travel transfer. Player name is empty"), 1u);
}

TEST(MapLoadTest, CollectingTakesEveryPlayerOverTheLevelsOwnTravelData)
{
	MapWorld world;
	Engine& engine = world.Start();
	// Carried stands for a player who has not logged in here. The entry Player shares its key with
	// the player who logs in below.
	engine.LoadMap(engine.MakeLocalURL("Test2"), { { "Carried", "kept" }, { "Player", "old" } });
	engine.LoginPlayer();
	// A second player of the same name later in the list wins; a pawn without a player is no player.
	UActor* game = engine.Maps.CurrentLevel.GameInfo;
	UClass* playerClass = engine.Packages()->FindClass(NameString("MiniGame.MiniPlayer"));
	UPlayerPawn* second = UObject::Cast<UPlayerPawn>(game->Spawn(playerClass));
	// Having a Player is what makes a pawn count. The name comes from the replication info, which
	// is shared on the next line so that both pawns go by the same name.
	second->Player() = engine.Objects.Viewport;
	second->PlayerReplicationInfo() = engine.Objects.Viewport->Actor()->PlayerReplicationInfo();
	second->SetInt(NameString("Health"), 5);
	// This pawn is given no Player, so its Health of 9 must not appear in the result.
	UObject::Cast<UPlayerPawn>(game->Spawn(playerClass))->SetInt(NameString("Health"), 9);

	LevelTravelText travel = engine.CollectTravelInfo(false);
	// The level's own data is the starting point, and the players found are written over it.
	// Carried therefore stays, and the old text gives way to the later pawn with Health 5.
	EXPECT_EQ(travel, (LevelTravelText{ { "Carried", "kept" }, { "Player", "MiniGame.MiniPlayer#player:Health=5?" } }));
}

TEST(MapLoadTest, DeusExBindsTheMissionsConversationsAndCutsLoopingChains)
{
	MapWorld world({ "DeusEx", 500, 1112 });
	world.Game.WriteMap({ "Mission", { { "DeusEx.DeusExLevelInfo", "DeusExLevelInfo0" } } });
	Engine& engine = world.Start();
	PackageManager& packages = *engine.Packages();
	Package* transient = packages.GetPackage(NameString("Transient"));
	// Builds the conversation objects directly in the Transient package, so the chains can be
	// linked as needed without a package file that holds them.
	auto make = [&](const char* cls, const char* name) {
		return transient->NewObject(NameString(name), packages.FindClass(NameString(cls)), ObjectFlags::NoFlags, true);
	};
	// Stores a reference in the property at the given offset. The object and the offset have to
	// belong to the same class, as nothing is checked here.
	auto link = [](UObject* from, const PropertyDataOffset& offset, UObject* to) { from->Value<UObject*>(offset) = to; };

	// Missions: one for mission 4, then the conversations of mission 0 (the level's).
	UObject* other = make("ConSys.ConversationList", "Mission4");
	// The other list keeps mission number 0. The search therefore has to step past the first item
	// to reach the level's own mission.
	other->Value<int32_t>(PropOffsets_ConversationList.missionNumber) = 4;
	UObject* list = make("ConSys.ConversationList", "Mission0");
	UObject* first = make("ConSys.ConItem", "MissionItem0");
	UObject* second = make("ConSys.ConItem", "MissionItem1");
	link(first, PropOffsets_ConItem.ConObject, other);
	link(first, PropOffsets_ConItem.Next, second);
	link(second, PropOffsets_ConItem.ConObject, list);
	link(engine.Extension.ConversationMissionList, PropOffsets_ConversationMissionList.missions, first);

	UObject* conversation = make("ConSys.Conversation", "Talk");
	UObject* item = make("ConSys.ConItem", "TalkItem");
	link(item, PropOffsets_ConItem.ConObject, conversation);
	link(list, PropOffsets_ConversationList.conversations, item);
	// Events: a leading type 17, a transfer, another 17, two checks, and a loop back to the transfer.
	auto event = [&](const char* cls, const char* name, uint8_t type, const char* objectName) {
		// The two classes keep the object name at different offsets, so the type decides which one
		// is written: 5 for a transfer, otherwise the check. Events without a name pass null and
		// must not touch either offset.
		UObject* e = make(cls, name);
		e->Value<uint8_t>(PropOffsets_ConEvent.eventType) = type;
		if (objectName)
			e->Value<std::string>(type == 5 ? PropOffsets_ConEventTransferObject.ObjectName : PropOffsets_ConEventCheckObject.ObjectName) = objectName;
		return e;
	};
	UObject* skipA = event("ConSys.ConEvent", "SkipA", 17, nullptr);
	UObject* transfer = event("ConSys.ConEventTransferObject", "Give", 5, "DeusExDecoration");
	UObject* skipB = event("ConSys.ConEvent", "SkipB", 17, nullptr);
	UObject* nanoKey = event("ConSys.ConEventCheckObject", "CheckKey", 4, "NK_Door");
	UObject* missing = event("ConSys.ConEventCheckObject", "CheckMissing", 4, "NoSuchThing");
	link(conversation, PropOffsets_Conversation.eventList, skipA);
	link(skipA, PropOffsets_ConEvent.nextEvent, transfer);
	link(transfer, PropOffsets_ConEvent.nextEvent, skipB);
	link(skipB, PropOffsets_ConEvent.nextEvent, nanoKey);
	link(nanoKey, PropOffsets_ConEvent.nextEvent, missing);
	link(missing, PropOffsets_ConEvent.nextEvent, transfer);
	// A leftover reference is planted in the event. The check below shows that binding resets it.
	nanoKey->Value<UObject*>(PropOffsets_ConEventCheckObject.checkObject) = other;

	// The chains are complete by now, as the binding happens inside LoadMap.
	size_t from = Logger::Get().Lines.size();
	engine.LoadMap(engine.MakeLocalURL("Mission"), {});
	ASSERT_NE(engine.Extension.DeusExLevelInfo, nullptr);
	EXPECT_EQ(engine.FindMissionConversationList(), list);
	// The leading event of type 17 is gone, so the list itself had to be pointed at the next
	// event.
	EXPECT_EQ(conversation->Value<UObject*>(PropOffsets_Conversation.eventList), transfer);
	// The type 17 event in the middle is unlinked as well: the transfer now leads straight to the
	// key check.
	EXPECT_EQ(transfer->Value<UObject*>(PropOffsets_ConEvent.nextEvent), nanoKey);
	// The event names the class without its package, and binding turns that name into the class
	// itself.
	EXPECT_EQ(transfer->Value<UObject*>(PropOffsets_ConEventTransferObject.giveObject), packages.FindClass(NameString("DeusEx.DeusExDecoration")));
	EXPECT_EQ(nanoKey->Value<UObject*>(PropOffsets_ConEventCheckObject.checkObject), nullptr);
	EXPECT_EQ(missing->Value<UObject*>(PropOffsets_ConEventCheckObject.checkObject), nullptr);
	// A name without a class leaves the reference null and is reported, but the load goes on.
	EXPECT_EQ(LoggedSince(from, "Could not find class for CheckObject: NoSuchThing"), 1u);
	// The last event led back to Give. Without the cut, a walk along nextEvent would never end.
	EXPECT_EQ(LoggedSince(from, "The conversation event chain loops at Give; it is cut there"), 1u);

	// A mission chain that loops without the level's mission ends with none.
	link(second, PropOffsets_ConItem.Next, first);
	// Takes the level's own list out of the chain, so a round passes only mission 4 and an item
	// without a list. The search has to notice that it is back at the first item.
	link(second, PropOffsets_ConItem.ConObject, nullptr);
	EXPECT_EQ(engine.FindMissionConversationList(), nullptr);

	// A Deus Ex map without Deus Ex level information loads and binds nothing.
	engine.LoadMap(engine.MakeLocalURL("Test2"), {});
	// The level info of the earlier mission must not linger once another map is loaded.
	EXPECT_EQ(engine.Extension.DeusExLevelInfo, nullptr);
	EXPECT_EQ(engine.FindMissionConversationList(), nullptr);
}

TEST(MapLoadTest, ProbeTravelsWithItemsOrFailsOnAMissingMap)
{
	HomeScope home;
	MiniGame game(WithMaps({}));
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-travel", game, { "--to", "Test2", "--items" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out, "travel MiniGame.MiniPlayer#player:Health=75;Inventory=item1?MiniGame.MiniItem#item1:Charge=800?\n"
						  "accepted MiniPlayer\naccepted MiniItem\n");
	// Without the items option the pawn's Inventory is neither written nor followed, so the pawn
	// alone is accepted.
	ProbeResult bare = RunProbe(VE_PROBE_PATH, GameArgs("engine-travel", game, { "--to", "Test2" }));
	EXPECT_EQ(bare.Out, "travel MiniGame.MiniPlayer#player:Health=75?\naccepted MiniPlayer\n");

	ProbeResult missing = RunProbe(VE_PROBE_PATH, GameArgs("engine-travel", game, { "--to", "NoSuchMap", "--items" }));
	// A map that cannot be found ends the probe with an error that names the map.
	EXPECT_EQ(missing.ExitCode, 1);
	EXPECT_NE(missing.Err.find("NoSuchMap"), std::string::npos) << missing.Err;

	// The item is of a class the folder has; one it lacks, or a class that is no actor, is an error line.
	ProbeResult other = RunProbe(VE_PROBE_PATH, GameArgs("engine-travel", game, { "--to", "Test2", "--items", "--item", "MiniGame.MiniActor" }));
	ASSERT_EQ(other.ExitCode, 0) << other.Err;
	EXPECT_EQ(other.Out, "travel MiniGame.MiniPlayer#player:Health=75;Inventory=item1?MiniGame.MiniActor#item1:?\n"
						 "accepted MiniPlayer\naccepted MiniActor\n");
	// The first class does not exist, while the second exists but is no actor. Both have to end in
	// the same error line.
	for (const char* cls : { "MiniGame.NoSuchItem", "Core.Object" })
	{
		SCOPED_TRACE(cls);
		ProbeResult wrong = RunProbe(VE_PROBE_PATH, GameArgs("engine-travel", game, { "--to", "Test2", "--item", cls }));
		EXPECT_EQ(wrong.ExitCode, 1);
		// Other lines may come first on the error stream, so the comparison starts at the last one
		// that carries the command's name.
		EXPECT_EQ(wrong.Err.substr(wrong.Err.rfind("engine-travel")), "engine-travel: no actor class " + std::string(cls) + "\n");
	}
}

TEST(MapLoadTest, LevelRunLoadsEveryMapAndCountsUnboundNatives)
{
	HomeScope home;
	MiniGame game(WithMaps({}));
	// This map loads without a game info class and fails. The run has to report that and go on
	// with the others.
	game.WriteMap({ "Broken", {}, "LevelInfo0", false });
	// Test shows how the counts come about: its spawner, its actor and the game info take four
	// start-up events each, which with InitGame and DetailChange makes 14. The unbound BeginPlay
	// spawns no spark, so there are 4 actors. The total of 48 is 6 + 18 + 14 + 10.
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("level-run", game, { "--ticks", "0" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// No handler is bound here: each event of the mini game's classes is a call of an unbound native.
	EXPECT_EQ(result.Out,
		"map Broken failed Could not find any gameinfo class!\n"
		"map Entry actors 2 colliding 0 based 0 script-errors 0 unbound 6\n"
		"map Floor actors 7 colliding 0 based 0 script-errors 0 unbound 18\n"
		"map Test actors 4 colliding 0 based 0 script-errors 0 unbound 14\n"
		"map Test2 actors 3 colliding 0 based 0 script-errors 0 unbound 10\n"
		"total maps 5 failed 1 script-errors 0 unbound 48\n");
	ProbeResult one = RunProbe(VE_PROBE_PATH, GameArgs("level-run", game, { "--map", "Test2", "--ticks", "0" }));
	EXPECT_EQ(one.Out, "map Test2 actors 3 colliding 0 based 0 script-errors 0 unbound 10\ntotal maps 1 failed 0 script-errors 0 unbound 10\n");
	// Without a number of ticks the command is refused.
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, GameArgs("level-run", game, {})).ExitCode, 1);

	// Ticked for ten seconds at 60 frames a second, no pawn that started in a zone falls out of the world
	// or keeps falling.
	ProbeResult ticked = RunProbe(VE_PROBE_PATH, GameArgs("level-run", game, { "--map", "Test", "--ticks", "600" }));
	ASSERT_EQ(ticked.ExitCode, 0) << ticked.Err;
	EXPECT_NE(ticked.Out.find(" script-errors 0 "), std::string::npos) << ticked.Out;
	EXPECT_NE(ticked.Out.find(" ticks 600 fell-out 0 long-falls 0\n"), std::string::npos) << ticked.Out;

	// With a player logged in through the game's login, the player pawn is ticked in every frame.
	ProbeResult login = RunProbe(VE_PROBE_PATH, GameArgs("level-run", game, { "--map", "Test", "--login", "--ticks", "600" }));
	ASSERT_EQ(login.ExitCode, 0) << login.Err;
	// Unlike in the runs without ticks, no native call is left unbound here. The player's tick
	// count equals the frame count, so no frame passed the pawn by.
	EXPECT_NE(login.Out.find(" script-errors 0 unbound 0 ticks 600 fell-out 0 long-falls 0 player-ticks 600\n"), std::string::npos) << login.Out;
}
