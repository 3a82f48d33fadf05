/*
 * Runs console lines through an engine and checks the answer, the log and the state they leave
 * behind. ExpectAnswers compares a table of lines with their results; the tests then read engine
 * fields, or the log lines and script calls that the InputWorld collected. The lines of a test run
 * in order on one world, so a row may depend on an earlier one. TakeLog and TakeCalls also empty
 * what they return, so a later check sees only what came after the previous take.
 */
#include "Engine.h"

#include "HeadlessGameWindow.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "Support/InputWorld.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UClient.h"
#include "UObject/World/UInfo.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "UObject/World/UVeltrinRenderDevice.h"

#include <gtest/gtest.h>

namespace
{
	// googletest makes a new fixture for each test, so bindings, defaults and pending requests of
	// one test do not reach the next.
	struct ConsoleTest : testing::Test
	{
		InputWorld W;
	};

	// Found tells whether something took the line, not whether it succeeded: "get
	// NoPackage.NoClass Value" is found, with an empty result and a line in the log.
	struct Case
	{
		const char* Line;
		bool Found;
		const char* Result;
	};

	void ExpectAnswers(InputWorld& world, const std::vector<Case>& cases)
	{
		for (const Case& c : cases)
		{
			// Names the console line in a failure, as all rows share the same two checks.
			SCOPED_TRACE(c.Line);
			InputWorld::Answer answer = world.Run(c.Line);
			EXPECT_EQ(answer.Found, c.Found);
			EXPECT_EQ(answer.Result, c.Result);
		}
	}

	bool Contains(const std::vector<std::string>& lines, const std::string& line)
	{
		// The whole log line must be equal; a part of it is not enough.
		return std::find(lines.begin(), lines.end(), line) != lines.end();
	}
}

TEST_F(ConsoleTest, FixedAnswersKeyNamesAndWordCounts)
{
	// Key numbers wrap at 256: 288 - 256 and -224 + 256 are both 32, the space bar. The command
	// word is matched in any case. The rows for the splash flag rely on their order, as setsplash
	// flips what getsplash reports.
	ExpectAnswers(W, {
		{ "", false, "" }, { " \t  ", false, "" },
		{ "getcolordepths", true, "32 16" }, { "GetCurrentColorDepth", true, "32" }, { "getping", true, "0" }, { "getloss", true, "0" },
		{ "prsq", true, "mpgameplay" }, { "os any words at all", true, "Linux" }, { "showlog", true, "" },
		{ "keyname 32", true, "Space" }, { "keyname 288", true, "Space" }, { "keyname -224", true, "Space" }, { "keyname 255", true, "" },
		{ "keyname 238", true, "Unknown10E" }, { "keyname 5", true, "Unknown05" },
		// Rows whose word count does not fit go to the exec functions, which know none of them.
		{ "keyname", false, "" }, { "timedemo", false, "" }, { "get Engine.VeltrinClient", false, "" },
		{ "dxwindowdebug", false, "" },
		{ "getsplash", true, "false" }, { "setsplash", true, "" }, { "getsplash", true, "true" },
	});
	std::vector<std::string> log = W.TakeLog();
	EXPECT_TRUE(Contains(log, "Unknown command: timedemo"));
	EXPECT_TRUE(Contains(log, "Unknown command: get Engine.VeltrinClient"));
	EXPECT_FALSE(W.E->Session.QuitRequested);
}

TEST_F(ConsoleTest, QuitSavegameAndRenderFlags)
{
	// The flags checked here are kept in the render subsystem, so the test gives the engine one of
	// its own.
	W.E->SetRender(std::make_unique<RenderSubsystem>(nullptr));
	RenderSubsystem& render = *W.E->Render();
	ExpectAnswers(W, { { "stat render", true, "" } });
	EXPECT_TRUE(render.Display.ShowRenderStats);
	// Arguments are compared as written.
	ExpectAnswers(W, { { "stat RENDER", true, "" }, { "timedemo 1", true, "" }, { "collisiondebug 1", true, "" }, { "flush", true, "" } });
	// "RENDER" is not "render", so that line was taken as a request without a known name and
	// cleared the flag set before.
	EXPECT_FALSE(render.Display.ShowRenderStats);
	EXPECT_FALSE(render.Display.ShowAudioStats);
	EXPECT_TRUE(render.Display.ShowTimedemo);
	EXPECT_TRUE(render.Display.ShowCollisionDebug);
	ExpectAnswers(W, { { "stat audio", true, "" }, { "timedemo yes", true, "" } });
	EXPECT_TRUE(render.Display.ShowAudioStats);
	// Only the "1" above switched the flag on; "yes" switches it off.
	EXPECT_FALSE(render.Display.ShowTimedemo);

	ExpectAnswers(W, { { "savegame nine", true, "" } });
	// "nine" is no slot number: the command is found, but the slot stays at -2, the value for no
	// pending save.
	EXPECT_EQ(W.E->Pending.PendingSaveSlot, -2);
	ExpectAnswers(W, { { "savegame 4 Quick", true, "" } });
	EXPECT_EQ(W.E->Pending.PendingSaveSlot, 4);
	EXPECT_EQ(W.E->Pending.PendingSaveDescription, "Quick");
	// A description of two words makes four words: no row fits.
	ExpectAnswers(W, { { "savegame 5 Two words", false, "" } });
	// The rejected line leaves the earlier request for slot 4 in place.
	EXPECT_EQ(W.E->Pending.PendingSaveSlot, 4);

	ExpectAnswers(W, { { "EXIT", true, "" } });
	EXPECT_TRUE(W.E->Session.QuitRequested);
}

TEST_F(ConsoleTest, KeyBindingsThroughGetAndSetInput)
{
	ExpectAnswers(W, { { "set input Space Jump", true, "" }, { "SET Input J Fire", true, "" }, { "keybinding Space", true, "Jump" },
		{ "keybinding J", true, "Fire" }, { "keybinding NoSuchKey", true, "" } });
	// Asking for a key without a binding leaves an empty entry in the map, hence the count of 1.
	EXPECT_EQ(W.E->Input.KeyBindings.count("NoSuchKey"), 1u);
	// Set input writes the binding to the user ini at once, not only to the map in memory.
	EXPECT_EQ(W.E->Packages()->Config().GetIniValue(NameString("user"), NameString("Engine.Input"), NameString("Space")), "Jump");
	// Only Deus Ex knows the class inputext.
	ExpectAnswers(W, { { "set inputext Space Fire", true, "" }, { "keybinding Space", true, "Jump" } });
	EXPECT_TRUE(Contains(W.TakeLog(), "Could not find class 'inputext': set inputext Space Fire"));
}

TEST_F(ConsoleTest, GetAndSetReachTheSettingsObjectsAndClassDefaults)
{
	// The first two rows reach the same client settings, once by class name and once through the
	// ini key that names the class. The rows on Difficulty run in order: 0 is read, 2 is set, then
	// 2 is read back.
	ExpectAnswers(W, {
		{ "get Engine.VeltrinClient Brightness", true, "0.500000" },
		{ "get ini:Engine.Engine.ViewportManager Brightness", true, "0.500000" },
		{ "set Engine.VeltrinRenderDevice ShinySurfaces 0", true, "" },
		{ "get engine.veltrinrenderdevice ShinySurfaces", true, "False" },
		{ "get Engine.GameInfo Difficulty", true, "0" },
		{ "set Engine.GameInfo Difficulty 2", true, "" },
		{ "get Engine.GameInfo Difficulty", true, "2" },
		{ "get NoPackage.NoClass Value", true, "" },
		{ "get Engine.GameInfo NoSuchProperty", true, "" },
		{ "set Engine.GameInfo NoSuchProperty 1", true, "" },
	});
	// The set command changed the live render device object, not only the text that get returns.
	EXPECT_FALSE(W.E->Objects.RenderDev->ShinySurfaces);
	std::vector<std::string> log = W.TakeLog();
	EXPECT_TRUE(Contains(log, "Could not find class 'NoPackage.NoClass': get NoPackage.NoClass Value"));
	EXPECT_TRUE(Contains(log, "Could not get property 'NoSuchProperty': get Engine.GameInfo NoSuchProperty"));
	EXPECT_TRUE(Contains(log, "Could not set property 'NoSuchProperty': set Engine.GameInfo NoSuchProperty 1"));
}

TEST_F(ConsoleTest, OpenFindsMapsByStemInAnyCase)
{
	// Maps are compared by their name without extension, so "Test2.unr" finds nothing although
	// "tEST2" does below.
	ExpectAnswers(W, { { "open NoMap", true, "" }, { "open Test2.unr", true, "" } });
	std::vector<std::string> log = W.TakeLog();
	EXPECT_TRUE(Contains(log, "Couldn't find map NoMap"));
	EXPECT_TRUE(Contains(log, "Couldn't find map Test2.unr"));
	// A map that was not found must not leave a travel request: the map is still empty or that of
	// a default URL.
	EXPECT_TRUE(W.E->Pending.TravelURL.Map.empty() || W.E->Pending.TravelURL.Map == URL().Map);

	ExpectAnswers(W, { { "start tEST2?Game=X", true, "" } });
	// Case is ignored in the search only; the URL keeps the name as typed.
	EXPECT_EQ(W.E->Pending.TravelURL.Map, "tEST2");
	EXPECT_EQ(W.E->Pending.TravelURL.GetOption("Game"), "X");
	EXPECT_EQ(W.E->Pending.TravelType, TravelType::Absolute);

	// A save brings its own map: the request goes to the game loop's load, whether or not the slot exists.
	ExpectAnswers(W, { { "open ?load=4", true, "" } });
	EXPECT_EQ(W.E->Pending.TravelURL.Map, "");
	EXPECT_EQ(W.E->Pending.TravelURL.GetOption("load"), "4");
	EXPECT_TRUE(W.TakeLog().empty());
}

TEST_F(ConsoleTest, SwitchLevelCarriesTheDifficulty)
{
	ULevelInfo* levelInfo = W.E->Maps.CurrentLevel.LevelInfo;
	// The level URL has no difficulty yet, so the value of the game info, 3, is the one carried
	// over.
	W.E->Maps.CurrentLevel.GameInfo->SetInt(NameString("Difficulty"), 3);
	ExpectAnswers(W, { { "switchlevel Test2", true, "" } });
	EXPECT_EQ(URL(levelInfo->NextURL()).GetOption("difficulty"), "3");

	levelInfo->LevelURL.AddOrReplaceOption("difficulty=2");
	ExpectAnswers(W, { { "switchlevel Test2", true, "" } });
	// The level URL's own option now wins over the 3 of the game info.
	EXPECT_EQ(URL(levelInfo->NextURL()).GetOption("difficulty"), "2");
	ExpectAnswers(W, { { "switchlevel Test2?Difficulty=0", true, "" } });
	// An option typed in the line wins over both, even when it is 0 and written with a capital
	// letter.
	EXPECT_EQ(URL(levelInfo->NextURL()).GetOption("difficulty"), "0");

	// Cleared because the earlier switches filled it; otherwise the check could not tell that an
	// unknown map leaves it alone.
	levelInfo->NextURL().clear();
	ExpectAnswers(W, { { "switchlevel Nowhere", true, "" } });
	EXPECT_EQ(levelInfo->NextURL(), "");
	EXPECT_TRUE(Contains(W.TakeLog(), "Couldn't find map Nowhere"));
}

TEST_F(ConsoleTest, ExecFunctionsTakeTheirWordsByParameterType)
{
	struct ExecCase
	{
		const char* Line;
		bool Found;
		std::vector<std::string> Calls;
	};
	// Numbers are read as far as they go: "12abc" gives 12, "x9" gives 0, "1e2x" gives 100. A byte
	// wraps, so 300 becomes 44 and -1 becomes 255. Of the bool words, "1" and "true" count as
	// true, "True" does not. A dash in a call marks an optional parameter that was not given.
	const ExecCase cases[] = {
		{ "MiniSay hello 12abc", true, { "exec MiniSay hello 12" } },
		{ "minisay  \thi  x9 extra words", true, { "exec MiniSay hi 0" } },
		// Missing words give the zero values, an optional one nothing.
		{ "MiniSay", true, { "exec MiniSay  0" } },
		{ "MiniTypes True 300 2.5 Label", true, { "exec MiniTypes False 44 2.500000 Label -" } },
		{ "MiniTypes 1", true, { "exec MiniTypes True 0 0.000000 None -" } },
		{ "MiniTypes true -1 1e2x y 9", true, { "exec MiniTypes True 255 100.000000 y 9" } },
		// The pawn comes first; a pawn function that is no exec function leaves the console its turn.
		{ "MiniBoth", true, { "exec MiniBoth" } },
		{ "MiniHidden", true, { "console exec MiniHidden" } },
		// A vector comes from its text "x,y,z"; a rotator parameter is never given, not even an optional one
		// without its word.
		{ "MiniAim", true, { "exec MiniAim -" } },
		{ "MiniAim 1,2.5,-3", true, { "exec MiniAim 1,2.5,-3" } },
		{ "MiniAim 7", true, { "exec MiniAim 0,0,0" } },
		{ "MiniTurn", false, {} },
		{ "MiniTurn 1,2,3", false, {} },
		{ "NoSuchFunction 1", false, {} },
		{ "Possess", false, {} },
	};
	for (const ExecCase& c : cases)
	{
		SCOPED_TRACE(c.Line);
		EXPECT_EQ(W.Run(c.Line).Found, c.Found);
		// Taking the calls in each round empties the list, so a row that is not found must show
		// that no function ran.
		EXPECT_EQ(W.TakeCalls(), c.Calls);
	}
	std::vector<std::string> log = W.TakeLog();
	// Comes from MiniTurn, whose rotator parameter cannot be filled from a word.
	EXPECT_TRUE(Contains(log, "Unsupported value type found in Engine.ExecCommand"));
	EXPECT_TRUE(Contains(log, "Unknown command: MiniTurn 1,2,3"));
	EXPECT_TRUE(Contains(log, "Unknown command: NoSuchFunction 1"));

	// Without a pawn the console is the only candidate.
	W.E->Objects.Viewport->Actor() = nullptr;
	// The same line reached the pawn's function in the table above; MiniSay, which only the pawn
	// has, is no longer found.
	EXPECT_TRUE(W.Run("MiniBoth").Found);
	EXPECT_EQ(W.TakeCalls(), std::vector<std::string>{ "console exec MiniBoth" });
	EXPECT_FALSE(W.Run("MiniSay hello").Found);
}

// The games' own exec functions: a last text takes the rest of the line as typed; classes and objects are
// found by name, outside their declared class they are None.
TEST_F(ConsoleTest, ExecFunctionsTakeTheRestOfTheLineAndClassesAndObjectsByName)
{
	// For a last text the blanks before and after it are dropped, those inside are kept: "spaced
	// out" keeps its three. A name that is unknown or outside the declared class still calls the
	// function, with None.
	const struct
	{
		const char* Line;
		const char* Call;
	} cases[] = {
		{ "say hello world", "exec Say hello world" },
		{ "Say \t spaced   out \t", "exec Say spaced   out" },
		{ "Say", "exec Say " },
		{ "killall Light", "exec KillAll Light" },
		{ "KillAll Engine.Light", "exec KillAll Light" },
		{ "KillAll Object", "exec KillAll None" },
		{ "KillAll NoSuchClass", "exec KillAll None" },
		{ "KillAll", "exec KillAll None" },
		{ "viewclass MiniActor", "exec ViewClass MiniActor -" },
		{ "ViewClass MiniPlayer 1", "exec ViewClass MiniPlayer True" },
		// Objects: actors of the level (spawned ones too), then exports; the text after them is one text.
		{ "MiniPick MiniActor0 look at  it", "exec MiniPick MiniActor0 look at  it" },
		{ "MiniPick LevelInfo0 y", "exec MiniPick LevelInfo0 y" },
		{ "MiniPick Nobody z", "exec MiniPick None z" },
		{ "MiniPick Light z", "exec MiniPick None z" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Line);
		EXPECT_TRUE(W.Run(c.Line).Found);
		EXPECT_EQ(W.TakeCalls(), std::vector<std::string>{ c.Call });
	}
	EXPECT_FALSE(Contains(W.TakeLog(), "Unsupported value type found in Engine.ExecCommand"));

	// An actor spawned while the game runs is found as well.
	UActor* spark = W.Pawn()->Spawn(W.E->Packages()->FindClass(NameString("MiniGame.MiniSpark")));
	ASSERT_NE(spark, nullptr);
	// Drops the calls recorded up to here, so that the next check sees only the exec call.
	W.TakeCalls();
	// The name is read from the actor, as it is given when the actor is spawned.
	EXPECT_TRUE(W.Run("MiniPick " + spark->Name.ToString() + " x").Found);
	EXPECT_EQ(W.TakeCalls(), std::vector<std::string>{ "exec MiniPick " + spark->Name.ToString() + " x" });

	// Bindings run their commands the same way.
	W.E->ExecBinding("Say bound  text|KillAll Light", 0, 0);
	// The bar separates two commands, so the text of Say ends there instead of taking the rest of
	// the binding.
	EXPECT_EQ(W.TakeCalls(), (std::vector<std::string>{ "exec Say bound  text", "exec KillAll Light" }));
}

TEST_F(ConsoleTest, WindowCommandsWorkOnTheGameWindow)
{
	// Before a window exists the commands are still found, but there is no size to report or
	// change.
	ExpectAnswers(W, { { "getres", true, "" }, { "getcurrentres", true, "0x0" }, { "togglefullscreen", true, "" }, { "setres 800x600", true, "" } });

	// A display of 2560x1440 pixels at scale 2, so that pixels and window units differ.
	W.E->SetWindow(std::make_unique<HeadlessGameWindow>(W.E.get(), Size(2560, 1440), 2.0));
	W.E->OpenWindow();
	W.E->Objects.Client->FullscreenViewportX = 1280;
	W.E->Objects.Client->FullscreenViewportY = 720;
	auto& window = static_cast<HeadlessGameWindow&>(*W.E->Window());
	// Sizes are given in pixels. "639x480" and "1024*768" are found but change nothing, so the
	// size stays at 800x600.
	ExpectAnswers(W, { { "getres", true, "2560x1440" }, { "getcurrentres", true, "1920x1080" },
		{ "setres 800x600", true, "" }, { "getcurrentres", true, "800x600" },
		{ "setres 639x480", true, "" }, { "setres 1024*768", true, "" }, { "getcurrentres", true, "800x600" } });
	// 800 pixels at scale 2 are 400 window units.
	EXPECT_DOUBLE_EQ(window.Frame.width, 400.0);

	ExpectAnswers(W, { { "togglefullscreen", true, "" }, { "getcurrentres", true, "2560x1440" } });
	EXPECT_TRUE(window.Fullscreen);
	// The viewport takes the configured size, not the mode the window snapped to.
	EXPECT_EQ(W.E->Objects.Viewport->SizeX, 1280);
	EXPECT_EQ(W.E->Objects.Viewport->SizeY, 720);
	// In fullscreen, setres leaves the current resolution as it is.
	ExpectAnswers(W, { { "setres 800x600", true, "" }, { "getcurrentres", true, "2560x1440" } });
	// Leaving fullscreen gives 1920x1080 and not the 800x600 set before it, and the viewport
	// follows the window again.
	ExpectAnswers(W, { { "togglefullscreen", true, "" }, { "getcurrentres", true, "1920x1080" } });
	EXPECT_FALSE(window.Fullscreen);
	EXPECT_EQ(W.E->Objects.Viewport->SizeX, 1920);
	EXPECT_EQ(W.E->Objects.Viewport->SizeY, 1080);
}
