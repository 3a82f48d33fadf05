/*
 * Checks the parts of Engine that work without a running game loop. Splitting text and checking
 * property bounds are static calls and need no engine; resolving class names, finding actors and
 * zones and taking mouse input run on the fixture's engine over a mini game. Each fixture test
 * gets a new engine, so it can bind a level or change the session by writing the fields directly.
 * Levels and actors are created in the Transient package from classes of the Engine package, with
 * no map loaded.
 */
#include "Engine.h"

#include "Support/HomeScope.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/MiniGame.h"
#include "UObject/World/UActor.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/Level/UModel.h"
#include "UObject/World/UZoneInfo.h"
#include "UObject/World/UPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
	// The brackets show where each piece starts and ends, blanks included: one piece "a b" gives
	// [a b], two pieces give [a][b], and an empty list gives "".
	std::string Joined(const Array<std::string>& pieces)
	{
		std::string text;
		for (const std::string& piece : pieces)
			text += "[" + piece + "]";
		return text;
	}

	// An engine over the mini game, its log kept out of the real home folder.
	struct EngineFixture : testing::Test
	{
		// The order of these members matters. The home folder is in place before the engine
		// starts, Eng is built from Game.Info, and destruction runs the other way, so the engine
		// goes first.
		HomeScope Home;
		MiniGame Game;
		Engine Eng{ Game.Info };
	};
}

TEST(EngineUtilityTest, SplitCommandAndSplitBinding)
{
	struct Case
	{
		const char* Text;
		const char* Words;
		const char* Pieces;
	};
	// SplitCommand cuts at spaces and tabs and treats a bar as an ordinary character. SplitBinding
	// cuts at bars, keeps the blanks inside a piece and drops empty pieces, so "Jump||Fire|" gives
	// two and "|||" gives none.
	const Case cases[] = {
		{ "", "", "" },
		{ "  \t say   hello\tworld \t", "[say][hello][world]", "[  \t say   hello\tworld \t]" },
		{ "Jump||Fire|", "[Jump||Fire|]", "[Jump][Fire]" },
		{ "| Button bFire | Fire |", "[|][Button][bFire][|][Fire][|]", "[ Button bFire ][ Fire ]" },
		{ "|||", "[|||]", "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(Joined(Engine::SplitCommand(c.Text)), c.Words);
		EXPECT_EQ(Joined(Engine::SplitBinding(c.Text)), c.Pieces);
	}
}

TEST(EngineUtilityTest, PropertyAtChecksTheWholeValue)
{
	uint8_t block[16] = {};
	const size_t huge = std::numeric_limits<size_t>::max();
	// A value may end exactly where the block ends: 12 + 4 = 16 and 0 + 16 = 16 are both accepted.
	EXPECT_EQ(Engine::PropertyAt(block, 16, 12, 4), block + 12);
	EXPECT_EQ(Engine::PropertyAt(block, 16, 0, 16), block);
	struct Case
	{
		size_t Offset;
		size_t ValueSize;
	};
	// The huge values catch a check that adds offset and size. In size_t, 8 + huge wraps to 7 and
	// (huge - 2) + 4 wraps to 1, and both sums would pass as less than 16.
	for (Case c : { Case{ 16, 1 }, Case{ 13, 4 }, Case{ 8, huge }, Case{ huge, 4 }, Case{ huge - 2, 4 } })
	{
		SCOPED_TRACE(c.Offset);
		try
		{
			Engine::PropertyAt(block, 16, c.Offset, c.ValueSize);
			ADD_FAILURE() << "no error";
		}
		catch (const std::exception& e)
		{
			// rfind with position 0 tests the start of the message; what follows the prefix is
			// left open.
			EXPECT_EQ(std::string(e.what()).rfind("Property offset out of bounds!", 0), 0u);
		}
	}
	// In an empty block even offset 0 is out of range.
	EXPECT_THROW(Engine::PropertyAt(nullptr, 0, 0, 1), std::exception);
}

TEST_F(EngineFixture, ResolveConfigClassName)
{
	// Gives the ini a value that is not a class name, to show that an ini: lookup hands back
	// whatever text the key holds.
	Eng.Packages()->Config().SetIniValue(NameString("System"), NameString("Engine.GameInfo"), NameString("Difficulty"), "2");
	struct Case
	{
		const char* Text;
		const char* Result;
	};
	// The ini: prefix must be lowercase, since "Ini:" comes back unchanged, while section and key
	// match in any case. The last dot parts them: Engine.GameInfo.Difficulty is key Difficulty in
	// section Engine.GameInfo. A missing key gives empty text, not an error.
	const Case cases[] = {
		{ "windrv.windowsclient", "Engine.VeltrinClient" },
		{ "WinDrv.WindowsClient", "WinDrv.WindowsClient" },
		{ "ini:Engine.Engine.ViewportManager", "Engine.VeltrinClient" },
		{ "ini:Engine.Engine.GameRenderDevice", "Engine.VeltrinRenderDevice" },
		{ "ini:engine.engine.windowedrenderdevice", "Engine.VeltrinRenderDevice" },
		{ "ini:Engine.Engine.AudioDevice", "Engine.VeltrinAudioDevice" },
		{ "ini:Engine.Engine.NetworkDevice", "Engine.VeltrinNetworkDevice" },
		{ "ini:Engine.Engine.Console", "Engine.Console" },
		{ "ini:Engine.GameInfo.Difficulty", "2" },
		{ "ini:Engine.GameInfo.Missing", "" },
		{ "ini", "ini" },
		{ "Ini:Engine.Engine.AudioDevice", "Ini:Engine.Engine.AudioDevice" },
		{ "Engine.Console", "Engine.Console" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		EXPECT_EQ(Eng.ResolveConfigClassName(c.Text), c.Result);
	}
	for (const char* text : { "ini:NoDot", "ini:" })
	{
		SCOPED_TRACE(text);
		try
		{
			Eng.ResolveConfigClassName(text);
			ADD_FAILURE() << "no error";
		}
		catch (const std::exception& e)
		{
			EXPECT_EQ(std::string(e.what()).rfind("Parse error", 0), 0u);
		}
	}
}

TEST_F(EngineFixture, FindLevelActorMatchesNameAndFullClassPath)
{
	Package* transient = Eng.Packages()->GetPackage(NameString("Transient"));
	Package* engine = Eng.Packages()->GetPackage(NameString("Engine"));
	UObject* level = transient->NewObject(NameString("MyLevel"), engine->GetClass(NameString("Level")), ObjectFlags::NoFlags, true);
	ULevel* myLevel = UObject::Cast<ULevel>(level);
	auto actor = [&](const char* name, const char* cls) {
		return UObject::Cast<UActor>(transient->NewObject(NameString(name), engine->GetClass(NameString(cls)), ObjectFlags::NoFlags, true));
	};
	// Both actors are called Thing, so the class path alone tells them apart.
	UActor* info = actor("Thing", "Info");
	UActor* pawn = actor("Thing", "Pawn");
	// An actor list can hold null entries, and the search has to step over them.
	myLevel->Actors.push_back(nullptr);
	myLevel->Actors.push_back(info);
	myLevel->Actors.push_back(pawn);

	EXPECT_EQ(Eng.FindLevelActor(NameString("thing"), NameString("Engine.Pawn")), nullptr); // no level bound yet
	Eng.Maps.CurrentLevel.Level = myLevel;
	EXPECT_EQ(Eng.FindLevelActor(NameString("thing"), NameString("engine.pawn")), pawn);
	EXPECT_EQ(Eng.FindLevelActor(NameString("Thing"), NameString("Engine.Info")), info);
	// The class must be the actor's own. A Pawn is also an Actor, yet asking for Engine.Actor
	// finds nothing.
	EXPECT_EQ(Eng.FindLevelActor(NameString("Thing"), NameString("Engine.Actor")), nullptr);
	EXPECT_EQ(Eng.FindLevelActor(NameString("Other"), NameString("Engine.Pawn")), nullptr);
}

TEST_F(EngineFixture, MouseMotionReachesTheViewportAndTheRawDelta)
{
	Eng.OnWindowMouseMove(12.5, 40.0);
	EXPECT_EQ(Eng.Objects.Viewport->WindowsMouseX(), 12.5f);
	EXPECT_EQ(Eng.Objects.Viewport->WindowsMouseY(), 40.0f);
	// Raw motion adds up, 3 + 2 = 5 and -4 + 1 = -3, whereas the absolute position above replaces
	// the one before.
	Eng.OnWindowRawMouseMove(3, -4);
	Eng.OnWindowRawMouseMove(2, 1);
	EXPECT_EQ(Eng.Input.RawMouseDelta[0], 5);
	EXPECT_EQ(Eng.Input.RawMouseDelta[1], -3);

	// While a movie plays both kinds of motion are dropped, so the old position and the old sum
	// stay.
	Eng.Movies.MoviePlaying = true;
	Eng.OnWindowMouseMove(1.0, 2.0);
	Eng.OnWindowRawMouseMove(10, 10);
	EXPECT_EQ(Eng.Objects.Viewport->WindowsMouseX(), 12.5f);
	EXPECT_EQ(Eng.Input.RawMouseDelta[0], 5);

	// Engines before 220 ignore the absolute position.
	Eng.Movies.MoviePlaying = false;
	Eng.Session.LaunchInfo.EngineVersion = 219;
	Eng.OnWindowMouseMove(1.0, 2.0);
	EXPECT_EQ(Eng.Objects.Viewport->WindowsMouseX(), 12.5f);

	Eng.OnWindowClose();
	EXPECT_TRUE(Eng.Session.QuitRequested);
}

TEST(EngineUtilityTest, ReplacingATravelUrlByMoveTakesItsOptionsOver)
{
	URL target("Next?Game=Botpack.DeathMatchPlus?Quickstart#Start");
	target.Port = 7788;
	URL travel;
	travel = std::move(target);
	EXPECT_EQ(travel.Map, "Next");
	EXPECT_EQ(travel.GetOptions(), "?Game=Botpack.DeathMatchPlus?Quickstart");
	EXPECT_EQ(travel.Portal, "Start");
	EXPECT_EQ(travel.Port, 7788);
	// The options move out of the source and leave it empty; the port is a plain number and stays
	// readable there.
	EXPECT_EQ(target.Options.size(), 0u);
	EXPECT_EQ(target.Port, 7788);
}

TEST_F(EngineFixture, GetZoneInfoAnswersTheLevelInfoForEveryZoneWithoutAZoneInfo)
{
	Package* transient = Eng.Packages()->GetPackage(NameString("Transient"));
	Package* engine = Eng.Packages()->GetPackage(NameString("Engine"));
	auto make = [&](const char* name, const char* cls) {
		return transient->NewObject(NameString(name), engine->GetClass(NameString(cls)), ObjectFlags::NoFlags, true);
	};
	ULevel* level = UObject::Cast<ULevel>(make("MyLevel", "Level"));
	ULevelInfo* levelInfo = UObject::Cast<ULevelInfo>(make("LevelInfo0", "LevelInfo"));
	UZoneInfo* zone = UObject::Cast<UZoneInfo>(make("ZoneInfo0", "ZoneInfo"));
	UActor* pawn = UObject::Cast<UActor>(make("Pawn0", "Pawn"));
	Eng.Maps.CurrentLevel.Level = level;
	Eng.Maps.CurrentLevel.LevelInfo = levelInfo;
	EXPECT_EQ(Eng.GetZoneInfo(1), levelInfo); // no model

	level->Model = UObject::Cast<UModel>(make("Model0", "Model"));
	// Zone 0 has no actor, zone 1 has a real zone info and zone 2 has a pawn, which is an actor
	// but no zone info.
	level->Model->Zones.resize(3);
	level->Model->Zones[1].ZoneActor = zone;
	level->Model->Zones[2].ZoneActor = pawn;
	struct Case
	{
		int32_t Index;
		UZoneInfo* Expected;
	};
	// Index 3 is one past the last zone, and -1 and 1 << 30 lie far outside. They get the level
	// info just as zones 0 and 2 do, so a caller receives a zone info for each of these.
	for (Case c : { Case{ 0, levelInfo }, Case{ 1, zone }, Case{ 2, levelInfo }, Case{ 3, levelInfo }, Case{ -1, levelInfo }, Case{ 1 << 30, levelInfo } })
	{
		SCOPED_TRACE(c.Index);
		EXPECT_EQ(Eng.GetZoneInfo(c.Index), c.Expected);
	}
}
