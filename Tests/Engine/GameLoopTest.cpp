/*
 * Runs the whole game loop on a mini game, with a headless window and a scripted clock, and checks
 * what the frames leave behind. LoopWorld installs the clock and window hooks, Start builds the
 * engine, and Run supplies the clock readings and calls the test back at the end of each frame. A
 * test typically asks for a save, a travel or a new value in one frame and looks for the effect in
 * a later one. The hooks are global, so one LoopWorld lives at a time. The GameLoopProbeTest cases
 * run the loop through the probe program instead.
 */
#include "Engine.h"

#include "HeadlessGameWindow.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "RenderDevice/NullRenderDevice.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/World/UInfo.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "Utils/Clock.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "Utils/SHA1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace
{
	// Works on its own copy, so the caller's options stay as they were.
	MiniGameOptions WithMaps(MiniGameOptions options)
	{
		options.Maps = true;
		return options;
	}

	// A headless window that says whether it still held the pointer when it was destroyed.
	class WatchedWindow : public HeadlessGameWindow
	{
	public:
		WatchedWindow(GameWindowHost* host, bool* capturedAtClose) : HeadlessGameWindow(host), CapturedAtClose(capturedAtClose) {}
		// Runs before the base class is destroyed, while PointerCaptured still holds the last
		// state. The answer goes out through a pointer because the window is gone by the time a
		// test can ask.
		~WatchedWindow() override { *CapturedAtClose = PointerCaptured; }
		bool* CapturedAtClose;
	};

	// The game loop on a mini game with maps, in a headless window, on a steady clock that gives the
	// readings of Readings in turn (the last one again when they run out).
	struct LoopWorld
	{
		// Both hooks capture this, so the object has to stay where it was built until the
		// destructor clears them.
		explicit LoopWorld(MiniGameOptions options = {}) : Game(WithMaps(options))
		{
			Clock::SteadyOverride = [this] {
				uint64_t value = Readings.front();
				// The last reading is kept, so front() has something to return as long as Readings
				// is never set to an empty list. With readings 1 and 2 the clock gives 1, 2, 2 and
				// so on.
				if (Readings.size() > 1)
					Readings.pop_front();
				return value;
			};
			GameWindow::WindowFactory = [this](GameWindowHost* host) {
				auto window = std::make_unique<WatchedWindow>(host, &CapturedAtClose);
				// The engine owns the window and this is a bare pointer to it. The loop closes the
				// window before it returns, so tests read it inside a frame callback.
				Window = window.get();
				return window;
			};
		}
		~LoopWorld()
		{
			// The hooks are static and would otherwise call into a destroyed object in the next
			// test. The calendar hook is set by single tests, but clearing it here spares them the
			// work. The members, the engine included, are destroyed after this body and so without
			// the hooks.
			Clock::SteadyOverride = nullptr;
			Clock::CalendarOverride = nullptr;
			GameWindow::WindowFactory = nullptr;
		}

		// Kept apart from the constructor so that a test can first change Game.Info or the ini
		// files, which the engine takes in from here on.
		Engine& Start()
		{
			E = std::make_unique<Engine>(Game.Info);
			Events = std::make_unique<MiniGameEvents>();
			return *E;
		}

		// Runs frames with a steady step of stepMicroseconds; each calls onFrame, and the last one quits.
		void Run(int frames, uint64_t stepMicroseconds, const std::function<void(const FrameReport&)>& onFrame = {})
		{
			// For a step of 20000 the readings are 1000000, 1020000, 1040000 and so on, which
			// makes 0.02 s for each frame after the first. Even with no frames there is one
			// reading, so the clock has a value.
			Readings.clear();
			for (int i = 0; i <= frames; i++)
				Readings.push_back(1000000 + uint64_t(i) * stepMicroseconds);
			// The observer refers to this call's arguments, so it is valid only until Run returns.
			E->Hooks.FrameObserver = [&](const FrameReport& report) {
				if (onFrame)
					onFrame(report);
				// Checked after the callback, so the last frame is reported too before the loop is
				// asked to stop.
				if (report.Frame >= frames)
					E->Session.QuitRequested = true;
			};
			E->Run();
		}

		// Members are destroyed from the last to the first: the events and the engine go while the
		// game's files and the home folder still exist.
		HomeScope Home;
		MiniGame Game;
		std::deque<uint64_t> Readings = { 1000000 };
		std::unique_ptr<Engine> E;
		std::unique_ptr<MiniGameEvents> Events;
		HeadlessGameWindow* Window = nullptr;
		// Starts as true, so a test that finds false knows that the window was destroyed and had
		// released the pointer.
		bool CapturedAtClose = true;
	};

	std::vector<std::string> GameArgs(const char* command, const MiniGame& game, std::vector<std::string> more = {})
	{
		std::vector<std::string> args = { command, game.Root.string(), "--game", game.Options.Game, "--engine",
			std::to_string(game.Options.EngineVersion), "--build", std::to_string(game.Info.BuildVersion) };
		args.insert(args.end(), more.begin(), more.end());
		return args;
	}

	// Keeps the order of the output. A prefix should end in a space where a number could go on:
	// "frame 2 " leaves out "frame 20".
	std::vector<std::string> Matching(const std::string& out, const std::string& prefix)
	{
		std::vector<std::string> lines;
		for (const std::string& line : OutputLines(out))
		{
			if (line.rfind(prefix, 0) == 0)
				lines.push_back(line);
		}
		return lines;
	}
}

TEST(GameLoopTest, FrameTimeStartsAtZeroIsCutAtOneSecondAndNeverRunsBackwards)
{
	LoopWorld world;
	Engine& engine = world.Start();
	// Readings in microseconds and the frame time each one gives after the one before.
	struct Case
	{
		uint64_t Reading;
		float DeltaTime;
	};
	// The jump of three seconds to 8020001 is cut to 1.0. The step back to 8000000 gives 0 but
	// still becomes the new starting point, so 8500000 then gives 0.5 and not 0.479999.
	const Case cases[] = { { 5000000, 0.0f }, { 5020000, 0.02f }, { 5020001, 0.000001f }, { 8020001, 1.0f }, { 8000000, 0.0f },
		{ 8500000, 0.5f } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Reading);
		// With a single reading the clock repeats it, however often it is asked.
		world.Readings = { c.Reading };
		EXPECT_FLOAT_EQ(engine.CalcFrameDeltaTime(), c.DeltaTime);
		EXPECT_EQ(engine.Time.LastFrameTime, c.Reading);
	}
}

TEST(GameLoopTest, TimeDilationScalesTheLevelClockWithinItsLimits)
{
	LoopWorld world;
	Engine& engine = world.Start();
	// Each frame after the first runs 20 ms with the dilation set at the end of the frame before.
	const float dilations[] = { 1.0f, 0.0f, 0.001f, 0.5f, 100.0f, 25.0f, 3.0f };
	std::vector<float> seconds;
	// Seven dilations need eight frames, as the first frame has no time. Frame 1 sets the value
	// for frame 2, and frame 7 sets the last one.
	world.Run(int(std::size(dilations)) + 1, 20000, [&](const FrameReport& report) {
		ULevelInfo* level = engine.Maps.CurrentLevel.LevelInfo;
		seconds.push_back(level->TimeSeconds());
		if (report.Frame <= int64_t(std::size(dilations)))
			level->TimeDilation() = dilations[report.Frame - 1];
	});
	ASSERT_EQ(seconds.size(), std::size(dilations) + 1);
	EXPECT_EQ(seconds[0], 0.0f); // the first frame has no time
	for (size_t i = 0; i < std::size(dilations); i++)
	{
		SCOPED_TRACE(dilations[i]);
		float expected = std::clamp(dilations[i], 0.0025f, 25.0f) * 0.02f;
		EXPECT_NEAR(seconds[i + 1] - seconds[i], expected, 1e-6f);
	}
	// Real time ignores the dilation: seven frames of 0.02 s make 0.14 s.
	EXPECT_NEAR(engine.Time.RealTime, 0.02 * double(std::size(dilations)), 1e-6);
}

TEST(GameLoopTest, TheCalendarFieldsHoldTheFullYearMonthsFromOneAndDaysOfTheWeekFromSunday)
{
	LoopWorld world;
	Engine& engine = world.Start();
	struct Case
	{
		int Year, Month, Day, DayOfWeek;
	};
	// The first and last month of a year, a leap day; a Saturday and a Sunday. Frame N reads date N.
	const Case cases[] = { { 2026, 12, 27, 0 }, { 2022, 1, 1, 6 }, { 2000, 2, 29, 2 } };
	size_t next = 0;
	// Each call hands out the next date. The index stops at the last case, so a further call would
	// repeat that one.
	Clock::CalendarOverride = [&] {
		const Case& c = cases[std::min(next++, std::size(cases) - 1)];
		std::tm date = {};
		// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and
		// 11, while the level is expected to show 2026 and 12.
		date.tm_year = c.Year - 1900;
		date.tm_mon = c.Month - 1;
		date.tm_mday = c.Day;
		date.tm_hour = 12;
		// timegm corrects the structure in place and works in UTC, so the machine's time zone
		// cannot shift the day.
		timegm(&date); // fills in the day of the week
		return date;
	};
	std::vector<std::vector<int>> seen;
	world.Run(int(std::size(cases)), 20000, [&](const FrameReport&) {
		ULevelInfo* level = engine.Maps.CurrentLevel.LevelInfo;
		seen.push_back({ level->Year(), level->Month(), level->Day(), level->DayOfWeek() });
	});
	ASSERT_EQ(seen.size(), std::size(cases));
	for (size_t i = 0; i < std::size(cases); i++)
		EXPECT_EQ(seen[i], (std::vector<int>{ cases[i].Year, cases[i].Month, cases[i].Day, cases[i].DayOfWeek })) << i;
}

TEST(GameLoopTest, ALevelsNextURLSwitchesOnTheFirstFrameAfterItsCountdown)
{
	LoopWorld world;
	Engine& engine = world.Start();
	std::vector<std::string> levels;
	world.Run(7, 500000, [&](const FrameReport& report) {
		// Fetched anew in each frame, because the switch replaces the level and its info.
		ULevelInfo* level = engine.Maps.CurrentLevel.LevelInfo;
		levels.push_back(engine.Maps.CurrentLevel.Package->Name.ToString());
		if (report.Frame == 1)
		{
			// With a dilation of 1 a frame of half a second takes the full 0.5 off the countdown.
			level->TimeDilation() = 1.0f;
			level->NextURL() = "Test2";
			level->Value<float>(PropOffsets_LevelInfo.NextSwitchCountdown) = 2.0f;
		}
	});
	// Frames 2 to 5 run half a second each: the countdown reaches 0 in frame 5. The new map's own NextURL
	// is empty, so it stays.
	EXPECT_EQ(levels, (std::vector<std::string>{ "Test", "Test", "Test", "Test", "Test2", "Test2", "Test2" }));
	// The player has to be in the new map as well, not just the map loaded.
	EXPECT_TRUE(engine.Objects.Viewport->Actor() != nullptr);
}

TEST(GameLoopTest, AfterTheReturnToTheEntryMapItsClockAdvancesOncePerFrame)
{
	LoopWorld world;
	Engine& engine = world.Start();
	std::vector<float> entrySeconds;
	world.Run(4, 20000, [&](const FrameReport& report) {
		ULevelInfo* entry = engine.Maps.EntryLevel.LevelInfo;
		entrySeconds.push_back(entry->TimeSeconds());
		if (report.Frame == 1)
		{
			// Lets the entry level's clock run at full speed, so a frame adds 0.02 s to it.
			entry->TimeDilation() = 1.0f;
			engine.ClientTravel("?entry", 0, false);
		}
	});
	// Now one level is bound both as entry and as current. If each binding advanced it, the last
	// difference below would be 0.04 instead of 0.02.
	EXPECT_EQ(engine.Maps.CurrentLevel.Level, engine.Maps.EntryLevel.Level);
	ASSERT_EQ(entrySeconds.size(), 4u);
	EXPECT_NEAR(entrySeconds[1] - entrySeconds[0], 0.02f, 1e-6f); // its own clock, while another map plays
	EXPECT_NEAR(entrySeconds[3] - entrySeconds[2], 0.02f, 1e-6f); // once, as the current level
}

namespace
{
	// A null device that fails in the frame's start once told to, as a device out of memory does.
	class FailingDevice : public NullRenderDevice
	{
	public:
		void Lock(vec4 flashScale, vec4 flashFog, vec4 screenClear, uint8_t* hitData, int32_t* hitSize) override
		{
			// Thrown before the base class locks anything. Fail starts as false, so the window
			// opens and the first frame draws as usual.
			if (Fail)
				throw std::runtime_error("Could not create vulkan image: out of device memory");
			NullRenderDevice::Lock(flashScale, flashFog, screenClear, hitData, hitSize);
		}
		bool Fail = false;
	};
}

TEST(GameLoopTest, AnErrorLeavingTheLoopReleasesThePointerSavesTheConfigurationAndClosesTheWindow)
{
	// The same cleanup is expected whether the error comes from drawing or from serving a save.
	for (bool deviceError : { false, true })
	{
		SCOPED_TRACE(deviceError ? "a device error" : "a save error");
		LoopWorld world;
		Engine& engine = world.Start();
		FailingDevice* device = nullptr;
		// Replaces the factory of LoopWorld, so world.Window stays null here, but the new window
		// still reports through CapturedAtClose.
		GameWindow::WindowFactory = [&](GameWindowHost* host) {
			auto window = std::make_unique<WatchedWindow>(host, &world.CapturedAtClose);
			auto failing = std::make_unique<FailingDevice>();
			// The window owns the device, so this pointer is used only in the frame callback,
			// while the window is open.
			device = failing.get();
			window->Device = std::move(failing);
			return window;
		};
		if (!deviceError)
			engine.Pending.PendingSaveSlot = -7;
		// A value the game changed, which only the configuration's save writes.
		engine.Packages()->Config().SetIniValue(NameString("user"), NameString("DefaultPlayer"), NameString("Name"), "Ann");
		std::string error;
		try
		{
			world.Run(3, 20000, [&](const FrameReport& report) {
				if (report.Frame == 1)
					device->Fail = deviceError;
			});
		}
		catch (const std::exception& e)
		{
			error = Exception::FirstLine(e);
		}
		// The cleanup does not swallow the error: Run passes it on with its message intact.
		EXPECT_EQ(error, deviceError ? "Could not create vulkan image: out of device memory" : "Invalid save slot: -7");
		EXPECT_EQ(engine.Window(), nullptr);
		EXPECT_FALSE(world.CapturedAtClose);
		EXPECT_TRUE(std::filesystem::exists(world.Game.Path("System/VE-UnrealTournament.ini")));
		std::string userIni = ReadTestFile(world.Game.Path("System/VE-User.ini"));
		// The name was changed in memory only, so finding it in the file proves that the
		// configuration was saved on the way out.
		EXPECT_NE(userIni.find("Name=Ann"), std::string::npos) << userIni;
	}
}

TEST(GameLoopTest, TheWindowOpensAtTheClientSizeInDeviceIndependentUnitsAndTheViewportFollowsItsPixels)
{
	LoopWorld world;
	// A first run reads the client settings from the game's own client section.
	std::string ini = ReadTestFile(world.Game.Path("System/UnrealTournament.ini"));
	// Appended to the game's own ini before Start, so that the engine finds it when it first reads
	// its settings.
	world.Game.WriteIni("UnrealTournament.ini", ini + "\n[WinDrv.WindowsClient]\nWindowedViewportX=1600\nWindowedViewportY=900\n");
	Engine& engine = world.Start();
	GameWindow::WindowFactory = [&](GameWindowHost* host) {
		// A screen of 2560 x 1440 pixels at scale 2: a window of 1600 x 900 pixels measures 800 x
		// 450 in device-independent units.
		auto window = std::make_unique<HeadlessGameWindow>(host, Size(2560, 1440), 2.0);
		world.Window = window.get();
		return window;
	};
	// -1 stands for "not read", so the checks below fail if frame 2 is not reached.
	int captured = -1;
	int pumps = -1;
	Rect frame;
	std::string title;
	world.Run(2, 20000, [&](const FrameReport& report) {
		// Read during the last frame, because the window no longer exists after Run.
		if (report.Frame == 2)
		{
			captured = world.Window->PointerCaptured;
			pumps = world.Window->EventPumps;
			frame = world.Window->GetFrameGeometry();
			title = world.Window->Title;
		}
	});
	// Mended: the settings' pixels become device-independent units for the frame.
	EXPECT_EQ(frame, Rect(0, 0, 800, 450));
	EXPECT_EQ(title, "UnrealTournament - Veltrin Engine");
	// The viewport counts pixels: 800 x 2 = 1600 and 450 x 2 = 900.
	EXPECT_EQ(engine.Objects.Viewport->SizeX, 1600);
	EXPECT_EQ(engine.Objects.Viewport->SizeY, 900);
	EXPECT_EQ(captured, 1);
	EXPECT_EQ(pumps, 1); // the input step has no time to run on the first frame
	EXPECT_TRUE(engine.Objects.Viewport->bWindowsMouseAvailable());
	EXPECT_EQ(engine.Session.WindowSystem, "SDL2");
	std::string ownIni = ReadTestFile(world.Game.Path("System/VE-UnrealTournament.ini"));
	EXPECT_NE(ownIni.find("[Engine.VeltrinWindowSystem]\nWindowSystem=SDL2"), std::string::npos) << ownIni;
	// The settings read from the game's section are kept under the client's own.
	EXPECT_NE(ownIni.find("WindowedViewportX=1600"), std::string::npos) << ownIni;
}

TEST(GameLoopTest, AWindowLargerThanTheScreenIsCutToItAndFullscreenTakesTheScreensMode)
{
	struct Case
	{
		const char* Settings;
		Rect Frame;
	};
	// A 1024 x 768 screen, whose one mode is its own size.
	const Case cases[] = {
		{ "WindowedViewportX=1920\nWindowedViewportY=1080", Rect(0, 0, 1024, 768) },
		{ "WindowedViewportX=1920\nWindowedViewportY=600", Rect(0, 0, 1024, 600) },
		{ "WindowedViewportX=800\nWindowedViewportY=600", Rect(0, 0, 800, 600) },
		{ "StartupFullscreen=True\nFullscreenViewportX=640\nFullscreenViewportY=480", Rect(0, 0, 1024, 768) },
	};
	for (const Case& test : cases)
	{
		SCOPED_TRACE(test.Settings);
		LoopWorld world;
		std::string ini = ReadTestFile(world.Game.Path("System/UnrealTournament.ini"));
		world.Game.WriteIni("UnrealTournament.ini", ini + "\n[WinDrv.WindowsClient]\n" + test.Settings + "\n");
		Engine& engine = world.Start();
		GameWindow::WindowFactory = [&](GameWindowHost* host) {
			auto window = std::make_unique<HeadlessGameWindow>(host, Size(1024, 768));
			world.Window = window.get();
			return window;
		};
		Rect frame;
		world.Run(1, 20000, [&](const FrameReport&) { frame = world.Window->GetFrameGeometry(); });
		EXPECT_EQ(frame, test.Frame);
		// No scale is passed to this window, and the viewport is expected to have the same numbers
		// as the frame.
		EXPECT_EQ(engine.Objects.Viewport->SizeX, int(test.Frame.width));
		EXPECT_EQ(engine.Objects.Viewport->SizeY, int(test.Frame.height));
		// The settings keep what the ini holds.
		std::string own = ReadTestFile(world.Game.Path("System/VE-UnrealTournament.ini"));
		// Looks for the first line of the settings, such as WindowedViewportX=1920. Cutting the
		// window to the screen must not write the smaller size back.
		EXPECT_NE(own.find(std::string(test.Settings).substr(0, std::string(test.Settings).find('\n'))), std::string::npos) << own;
	}
}

TEST(GameLoopTest, AMissingOrMalformedSaveSlotLeavesTheLevelAndItsPlayerAlone)
{
	LoopWorld world;
	Engine& engine = world.Start();
	Package* before = nullptr;
	UPlayerPawn* pawn = nullptr;
	size_t logged = 0;
	std::vector<std::string> events;
	world.Run(3, 20000, [&](const FrameReport& report) {
		if (report.Frame == 1)
		{
			before = engine.Maps.CurrentLevel.Package;
			pawn = engine.Objects.Viewport->Actor();
			world.Events->Lines.clear();
			// The logger keeps the lines of the whole process, so the count marks where this
			// test's own lines begin.
			logged = Logger::Get().Lines.size();
			// A travel is served in the frame after the request, so the two bad slots are asked
			// for in frames 1 and 2 and the run lasts three frames.
			engine.ClientTravel("?load=7", 0, false);
		}
		else if (report.Frame == 2)
			engine.ClientTravel("?load=abc", 0, false);
	});
	// The pointers are compared, not the names: a map that was loaded again would have the same
	// name but a new package and pawn.
	EXPECT_EQ(engine.Maps.CurrentLevel.Package, before);
	EXPECT_EQ(engine.Objects.Viewport->Actor(), pawn);
	// Not one script event ran, so the player was neither logged out nor possessed again.
	EXPECT_EQ(world.Events->Lines, std::vector<std::string>{});
	std::vector<std::string> lines;
	for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
		lines.push_back(Logger::Get().Lines[i].Text);
	EXPECT_NE(std::find(lines.begin(), lines.end(), "There is no save game in slot 7"), lines.end());
	EXPECT_NE(std::find(lines.begin(), lines.end(), "Invalid save slot: abc"), lines.end());
	// A refused load must leave the pending URL, or it would still be there for a later travel.
	EXPECT_FALSE(engine.Pending.TravelURL.HasOption("load"));
}

TEST(GameLoopTest, ASaveOfALoadedSaveRecordsTheMapItWasPlayedOnAndRestartsThere)
{
	LoopWorld world;
	Engine& engine = world.Start();
	std::vector<std::string> levels;
	// Save 5 on the start map, load it, save that as 6, load 6 and restart it.
	world.Run(6, 20000, [&](const FrameReport& report) {
		levels.push_back(engine.Maps.CurrentLevel.Package->Name.ToString());
		// A request made at the end of one frame is served in the next. Save 5 is written in frame
		// 2 and loaded in frame 3, save 6 is written in frame 4 and loaded in frame 5, and the
		// restart takes effect in frame 6.
		if (report.Frame == 1)
			engine.Pending.PendingSaveSlot = 5;
		else if (report.Frame == 2)
			engine.ClientTravel("?load=5", 0, false);
		else if (report.Frame == 3)
			engine.Pending.PendingSaveSlot = 6;
		else if (report.Frame == 4)
			engine.ClientTravel("?load=6", 0, false);
		else if (report.Frame == 5)
			engine.ClientTravel("?restart", 0, false);
	});
	EXPECT_EQ(levels, (std::vector<std::string>{ "Test", "Test", "Save5", "Save5", "Save6", "Test" }));
	for (const char* key : { "MapName5", "MapName6" })
		EXPECT_EQ(engine.Packages()->Config().GetIniValue(NameString("user"), NameString("SaveGame"), NameString(key)), "Test") << key;
	EXPECT_NE(engine.Objects.Viewport->Actor(), nullptr);
}

TEST(GameLoopTest, ATravelToAMapThatCannotBeEnteredLeavesTheRunningLevelAsItWas)
{
	struct Case
	{
		const char* Map;
		// The reason logged and shown, or its start when it is the package reader's own message.
		const char* Notice;
		bool WholeText;
	};
	const Case cases[] = {
		{ "Test2", "Could not enter Test2: GameInfo login failed: No starting spot for the player", true },
		{ "Broken", "Could not enter Broken: ", false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Map);
		LoopWorld world;
		// Broken is the first half of a map file; Test2's game finds no start for the player.
		std::string map = ReadTestFile(world.Game.Path("Maps/Test2.unr"));
		WriteTestFile(world.Game.Path("Maps/Broken.unr"), map.substr(0, map.size() / 2));
		Engine& engine = world.Start();
		// The map itself loads, but the login is refused, so this case fails later on the way in
		// than Broken, whose file cannot be read to its end.
		world.Events->LoginFailsOnMaps = { "Test2" };

		// What the level is at the end of frame 2, when the travel is asked for, and at the end of frame 3,
		// after it was served.
		struct Level
		{
			LevelBinding Binding;
			std::vector<UActor*> Actors;
			float Seconds = 0.0f;
			UPlayerPawn* Player = nullptr;
			vec3 Location = vec3(0.0f);
		};
		// Copies the actor list and the values, since the level runs on and a reference would show
		// the later state in both.
		auto take = [&] {
			Level level{ engine.Maps.CurrentLevel, {}, engine.Maps.CurrentLevel.LevelInfo->TimeSeconds(), engine.Objects.Viewport->Actor() };
			level.Actors.assign(engine.Maps.CurrentLevel.Level->Actors.begin(), engine.Maps.CurrentLevel.Level->Actors.end());
			if (level.Player)
				level.Location = level.Player->Location();
			return level;
		};
		Level before, after;
		size_t logged = 0;
		std::vector<float> seconds;
		world.Run(4, 20000, [&](const FrameReport& report) {
			seconds.push_back(engine.Maps.CurrentLevel.LevelInfo->TimeSeconds());
			if (report.Frame == 2)
			{
				// The player has walked away from the start.
				engine.Objects.Viewport->Actor()->Location() = vec3(123.0f, -45.0f, 67.0f);
				// Taken before the travel is asked for, and frame 3 is the one that serves it. An
				// attempt that had moved the player to a start or begun the level anew would show
				// in the difference.
				before = take();
				logged = Logger::Get().Lines.size();
				engine.ClientTravel(c.Map, 0, false);
			}
			else if (report.Frame == 3)
				after = take();
		});
		EXPECT_EQ(after.Binding.Package, before.Binding.Package);
		EXPECT_EQ(after.Binding.Level, before.Binding.Level);
		EXPECT_EQ(after.Binding.LevelInfo, before.Binding.LevelInfo);
		EXPECT_EQ(after.Binding.GameInfo, before.Binding.GameInfo);
		// Same actors in the same order: the failed attempt may neither remove the player's pawn
		// nor leave a new actor behind.
		EXPECT_EQ(after.Actors, before.Actors);
		// The level's clock went on by a frame's step, as in the frame before, not back to 0.
		ASSERT_EQ(seconds.size(), 4u);
		EXPECT_GT(before.Seconds, 0.0f);
		// before and after hold the clock of frames 2 and 3, and their difference must equal the
		// ordinary step from frame 1 to frame 2.
		EXPECT_FLOAT_EQ(after.Seconds - before.Seconds, seconds[1] - seconds[0]);
		EXPECT_FLOAT_EQ(seconds[3] - seconds[2], seconds[1] - seconds[0]);
		ASSERT_NE(before.Player, nullptr);
		EXPECT_EQ(after.Player, before.Player);
		// The pawn must still be joined to the viewport, or input would no longer reach it.
		EXPECT_EQ(after.Player->Player(), engine.Objects.Viewport);
		EXPECT_EQ(after.Location, vec3(123.0f, -45.0f, 67.0f));
		EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Test");

		std::vector<std::string> notices;
		for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
		{
			if (Logger::Get().Lines[i].Text.starts_with("Could not enter "))
				notices.push_back(Logger::Get().Lines[i].Text);
		}
		ASSERT_EQ(notices.size(), 1u);
		// The reader's own message is not fixed here, so for Broken it is enough that some reason
		// follows the prefix.
		if (c.WholeText)
			EXPECT_EQ(notices[0], c.Notice);
		else
			EXPECT_GT(notices[0].size(), std::string(c.Notice).size()) << notices[0];
		EXPECT_TRUE(notices[0].starts_with(c.Notice)) << notices[0];
		ASSERT_NE(engine.Render(), nullptr);
		// The player sees the same text that was logged.
		EXPECT_EQ(engine.Render()->CurrentNotice(), notices[0]);
	}
}

TEST(GameLoopTest, ALevelSwitchThatFailsIsServedOnceAndTheLevelGoesOn)
{
	LoopWorld world;
	Engine& engine = world.Start();
	world.Events->LoginFailsOnMaps = { "Test2" };
	size_t logged = 0;
	std::vector<std::string> levels;
	world.Run(4, 20000, [&](const FrameReport& report) {
		levels.push_back(engine.Maps.CurrentLevel.Package->Name.ToString());
		if (report.Frame == 1)
		{
			logged = Logger::Get().Lines.size();
			// No countdown is set here, so the switch is due at once.
			engine.Maps.CurrentLevel.LevelInfo->NextURL() = "Test2";
		}
	});
	EXPECT_EQ(levels, (std::vector<std::string>{ "Test", "Test", "Test", "Test" }));
	// The request is cleared although it failed. If it stayed, frames 3 and 4 would each try again
	// and the count below would exceed 1.
	EXPECT_EQ(engine.Maps.CurrentLevel.LevelInfo->NextURL(), "");
	size_t failures = 0;
	for (size_t i = logged; i < Logger::Get().Lines.size(); i++)
		failures += Logger::Get().Lines[i].Text.starts_with("Could not enter Test2");
	EXPECT_EQ(failures, 1u);
}

TEST(GameLoopTest, ARestartOfALoadedSaveBeginsPlayWithTheOptionsTheGameStartedWith)
{
	LoopWorld world;
	Engine& engine = world.Start();
	// Set on the session after Start, which is early enough because the start map is not opened
	// before Run.
	engine.Session.LaunchInfo.StartUrl = "Test?Name=Ann?team=1?skin=Blue";
	std::vector<std::string> levels;
	world.Run(4, 20000, [&](const FrameReport& report) {
		levels.push_back(engine.Maps.CurrentLevel.Package->Name.ToString());
		if (report.Frame == 1)
			engine.Pending.PendingSaveSlot = 3;
		else if (report.Frame == 2)
			engine.ClientTravel("?load=3", 0, false);
		else if (report.Frame == 3)
			engine.ClientTravel("?restart", 2, false);
	});
	EXPECT_EQ(levels, (std::vector<std::string>{ "Test", "Test", "Save3", "Test" }));
	// The entry map's, the start's and the restart's InitGame: the restart has the start's options.
	const std::vector<std::string>& options = world.Events->InitGameOptions;
	// Three and not four: loading the save runs no InitGame.
	ASSERT_EQ(options.size(), 3u);
	EXPECT_NE(options[1].find("?Name=Ann"), std::string::npos) << options[1];
	EXPECT_NE(options[1].find("?skin=Blue"), std::string::npos) << options[1];
	// Compared as a whole, so the restart may neither lose an option nor add one.
	EXPECT_EQ(options[2], options[1]);
	EXPECT_EQ(engine.Maps.CurrentLevel.LevelInfo->LevelURL.GetOption("team"), "1");
}

TEST(GameLoopTest, ADeusExSaveWritesItsFolderAndASaveInformationThatReadsBack)
{
	MiniGameOptions options;
	options.Game = "DeusEx";
	options.EngineVersion = 500;
	options.BuildVersion = 1112;
	LoopWorld world(options);
	Engine& engine = world.Start();
	std::tm date = {};
	// The save information keeps the fields of std::tm as they are, so 126 and 2 stand for March
	// 2026. The level's calendar fields hold the full year and count months from 1 instead.
	date.tm_year = 126;
	date.tm_mon = 2;
	date.tm_mday = 3;
	date.tm_hour = 10;
	date.tm_min = 20;
	date.tm_sec = 30;
	Clock::CalendarOverride = [date] { return date; };
	// Set before the loop starts, so a run of one frame is enough to serve it.
	engine.Pending.PendingSaveSlot = 12;
	engine.Pending.PendingSaveDescription = "Before the docks";
	world.Run(1, 20000);

	// The slot is padded to four digits, 12 becoming 0012, and the map's file inside the folder
	// keeps the map's name.
	std::filesystem::path folder = world.Game.Root / "Save" / "Save0012";
	EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Test.usa"));
	// Read from the file again, as the game's save menus find it.
	Package* infoPackage = engine.Packages()->Files().RegisterSaveInfo(NameString("Save0012"));
	ASSERT_NE(infoPackage, nullptr);
	UObject* info = infoPackage->GetUObject(NameString("DeusExSaveInfo"), NameString("DeusExSaveInfo"));
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->Value<int32_t>(PropOffsets_DeusExSaveInfo.DirectoryIndex), 12);
	EXPECT_EQ(info->Value<std::string>(PropOffsets_DeusExSaveInfo.Description), "Before the docks");
	EXPECT_EQ(info->Value<std::string>(PropOffsets_DeusExSaveInfo.MapName), "Test");
	EXPECT_EQ(info->Value<int32_t>(PropOffsets_DeusExSaveInfo.Year), 126);
	EXPECT_EQ(info->Value<int32_t>(PropOffsets_DeusExSaveInfo.Month), 2);
	EXPECT_EQ(info->Value<int32_t>(PropOffsets_DeusExSaveInfo.Day), 3);
	EXPECT_EQ(info->Value<int32_t>(PropOffsets_DeusExSaveInfo.Second), 30);
	// No ini record for Deus Ex.
	EXPECT_EQ(engine.Packages()->Config().GetIniValue(NameString("user"), NameString("SaveGame"), NameString("MapName12")), "");
}

TEST(GameLoopTest, TheSystemFilesHashedDependOnTheGame)
{
	struct Case
	{
		const char* Game;
		std::vector<std::string> Files;
	};
	const std::vector<std::string> ut = { "Core.u", "Engine.u", "Botpack.u", "UnrealI.u", "UnrealShare.u" };
	// Names are compared with their case: "Unreal" has four files, but "unreal" falls back to the
	// two that each game here shares. The ut names all give the list of UnrealTournament.
	const Case cases[] = { { "UnrealTournament", ut }, { "ut-bin", ut }, { "ut-bin-x86", ut }, { "ut-bin-amd64", ut }, { "ut-amd64", ut },
		{ "ut-bin-x64", ut }, { "Unreal", { "Core.u", "Engine.u", "UnrealI.u", "UnrealShare.u" } },
		{ "Klingons", { "Core.u", "Engine.u", "Klingons.u" } }, { "Khg", { "Core.u", "Engine.u", "Klingons.u" } },
		{ "DeusEx", { "Core.u", "Engine.u" } }, { "unreal", { "Core.u", "Engine.u" } } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Game);
		GameLaunchInfo game;
		game.GameName = c.Game;
		Array<std::string> files = Engine::GetHashedSystemFiles(game);
		// Copied into a vector, so that both sides of the comparison have one type.
		EXPECT_EQ(std::vector<std::string>(files.begin(), files.end()), c.Files);
	}

	LoopWorld world;
	Engine& engine = world.Start();
	size_t from = Logger::Get().Lines.size();
	engine.LogSystemFileHashes();
	std::vector<std::string> lines;
	for (size_t i = from; i < Logger::Get().Lines.size(); i++)
		lines.push_back(Logger::Get().Lines[i].Text);
	// The mini game has no Botpack.u, UnrealI.u or UnrealShare.u. A file that is absent is logged
	// with an empty sum and does not stop the others.
	EXPECT_EQ(lines, (std::vector<std::string>{ "SHA1Sums of some system files:", "Core.u: " + GetFileSHA1(world.Game.Path("System/Core.u")),
				 "Engine.u: " + GetFileSHA1(world.Game.Path("System/Engine.u")), "Botpack.u: ", "UnrealI.u: ", "UnrealShare.u: " }));
}

TEST(GameLoopProbeTest, EngineRunPrintsEachFrameThenShutsDown)
{
	HomeScope home;
	MiniGame game(WithMaps({}));
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-run", game, { "--frames", "2", "--step-ms", "20", "--date", "2026-12-27T10:20:30" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// 0.000050 is 0.02 s times 0.0025, the lowest dilation the level clock accepts. dt shows the
	// frame time before that scaling.
	EXPECT_EQ(Matching(result.Out, "frame "),
		(std::vector<std::string>{ "frame 1 dt 0.000000 level Test TimeSeconds 0.000000 Year 2026 Month 12 Day 27 DayOfWeek 0",
			"frame 2 dt 0.020000 level Test TimeSeconds 0.000050 Year 2026 Month 12 Day 27 DayOfWeek 0" }));
	std::vector<std::string> lines = OutputLines(result.Out);
	auto last = std::find(lines.begin(), lines.end(), "frame 2 dt 0.020000 level Test TimeSeconds 0.000050 Year 2026 Month 12 Day 27 DayOfWeek 0");
	ASSERT_NE(last, lines.end());
	std::vector<std::string> after(last + 1, std::min(lines.end(), last + 4));
	// Fixes the order of the shutdown: nothing is printed between the last frame and its first
	// line, and the configuration is saved before the window closes.
	EXPECT_EQ(after, (std::vector<std::string>{ "log: Shutting down...", "log: Saving configurations...", "log: Closing window..." }));
}

TEST(GameLoopProbeTest, ASaveLoadsInANextRunWithoutBeginningPlayAgain)
{
	HomeScope home;
	MiniGame game(WithMaps({}));
	// Both runs use the same game folder and home, so whatever the second knows of the first has
	// come through the files.
	ProbeResult saved = RunProbe(VE_PROBE_PATH, GameArgs("engine-run", game, { "--frames", "1", "--save", "5" }));
	ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
	EXPECT_TRUE(std::filesystem::is_regular_file(game.Path("Save/Save5.usa")));
	std::string userIni = ReadTestFile(game.Path("System/VE-User.ini"));
	EXPECT_NE(userIni.find("[SaveGame]\nMapName5=Test\n"), std::string::npos) << userIni;

	ProbeResult loaded = RunProbe(VE_PROBE_PATH, GameArgs("engine-run", game, { "--frames", "2", "--step-ms", "20", "--travel", "?load=5", "--events" }));
	ASSERT_EQ(loaded.ExitCode, 0) << loaded.Err;
	std::vector<std::string> lines = OutputLines(loaded.Out);
	auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("frame 1 ", 0) == 0; });
	ASSERT_NE(first, lines.end());
	std::vector<std::string> events;
	// Events before frame 1 belong to opening the start map. What counts is what happens after the
	// travel to the save.
	for (auto it = first + 1; it != lines.end(); ++it)
	{
		if (it->rfind("event ", 0) == 0)
			events.push_back(*it);
	}
	// The restored player is only possessed again. An InitGame or BeginPlay here would mean that
	// the saved level was started afresh.
	EXPECT_EQ(events, std::vector<std::string>{ "event MiniPlayer0 Possess" });
	// The first 38 characters end inside the word TimeSeconds, so the clock's value, which goes on
	// from the save, is not compared.
	EXPECT_EQ(Matching(loaded.Out, "frame 2 ").at(0).substr(0, 38), "frame 2 dt 0.020000 level Save5 TimeSe");
}

// A map whose level holds the trailer of the games' own maps saves from a running game and loads back.
TEST(GameLoopProbeTest, AMapWithTheLevelTrailerSavesAndLoadsBack)
{
	HomeScope home;
	MiniGameOptions options = WithMaps({});
	// This option is the one difference from the plain maps: the trailer has to survive both the
	// writing and the reading of the level.
	options.LevelTrailer = true;
	MiniGame game(options);
	ProbeResult saved = RunProbe(VE_PROBE_PATH, GameArgs("engine-run", game, { "--frames", "1", "--save", "3" }));
	ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
	ASSERT_TRUE(std::filesystem::is_regular_file(game.Path("Save/Save3.usa")));
	ProbeResult loaded = RunProbe(VE_PROBE_PATH, GameArgs("engine-run", game, { "--frames", "2", "--step-ms", "20", "--travel", "?load=3" }));
	ASSERT_EQ(loaded.ExitCode, 0) << loaded.Err;
	// Makes sure that frame 2 was printed before the next check takes the first match.
	ASSERT_EQ(Matching(loaded.Out, "frame 2 ").size(), 1u) << loaded.Out;
	EXPECT_EQ(Matching(loaded.Out, "frame 2 ")[0].substr(0, 38), "frame 2 dt 0.020000 level Save3 TimeSe");
}

TEST(GameLoopProbeTest, SaveSlotsBelowZeroAreRefusedOutsideDeusEx)
{
	HomeScope home;
	MiniGame game(WithMaps({}));
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-run", game, { "--frames", "1", "--save", "-1" }));
	EXPECT_EQ(result.ExitCode, 1);
	// Cuts off whatever was printed before the last "Invalid", so the message has to be the end of
	// Err.
	EXPECT_EQ(result.Err.substr(result.Err.rfind("Invalid")), "Invalid save slot: -1\n");

	MiniGameOptions options = WithMaps({});
	options.Game = "DeusEx";
	options.EngineVersion = 500;
	options.BuildVersion = 1112;
	MiniGame deusEx(options);
	ProbeResult other = RunProbe(VE_PROBE_PATH, GameArgs("engine-run", deusEx, { "--frames", "1", "--save", "-1" }));
	ASSERT_EQ(other.ExitCode, 0) << other.Err;
	// In Deus Ex the slot -1 is accepted. The zeros go in front of the sign, which makes the
	// folder Save00-1 and not Save-001.
	EXPECT_TRUE(std::filesystem::is_regular_file(deusEx.Path("Save/Save00-1/Test.usa")));
	EXPECT_TRUE(std::filesystem::is_regular_file(deusEx.Path("Save/Save00-1/SaveInfo.usa")));
}

TEST(GameLoopTest, ThePlayersCalcViewSetsTheCameraOnlyWhenItTakesAnActorAVectorAndARotator)
{
	for (bool fitting : { true, false })
	{
		SCOPED_TRACE(fitting);
		LoopWorld world;
		// The player class comes from the start URL, which has to be set before Start builds the
		// engine.
		world.Game.Info.StartUrl = fitting ? "Test?Class=MiniGame.MiniViewer" : "Test?Class=MiniGame.MiniOddViewer";
		Engine& engine = world.Start();
		world.Run(2, 20000);
		size_t calls = std::count_if(world.Events->Lines.begin(), world.Events->Lines.end(),
			[](const std::string& line) { return line.find("PlayerCalcView") != std::string::npos; });
		if (fitting)
		{
			// One call in each of the two frames.
			EXPECT_EQ(calls, 2u);
			EXPECT_EQ(engine.Camera.CameraActor, engine.Objects.Viewport->Actor());
			EXPECT_EQ(engine.Camera.CameraLocation, vec3(10.0f, 20.0f, 30.0f));
			// The view's results go straight into the camera fields: these are the numbers the
			// fitting player class gives.
			EXPECT_EQ(engine.Camera.CameraRotation, Rotator(100, 200, 300));
		}
		else
		{
			// Mended: a declaration of another shape is not called with the camera fields.
			EXPECT_EQ(calls, 0u);
			EXPECT_EQ(engine.Camera.CameraActor, nullptr);
			EXPECT_EQ(engine.Camera.CameraLocation, vec3(0.0f));
		}
	}
}

TEST(GameLoopTest, OnlyTheUnreal227BuildsScaleTimeByThePlayersZone)
{
	// The zone's dilation is a property of the Unreal 227 builds alone; the other games never read it.
	struct Case
	{
		const char* Game;
		int Version;
		bool InZone;
		float Factor;
	};
	// The second case has the dilation but no zone, the third a zone but a build without the
	// property. Both run at factor 1, so the scaling needs the two together.
	const Case cases[] = { { "Unreal", 227, true, 2.0f }, { "Unreal", 227, false, 1.0f }, { "UnrealTournament", 436, true, 1.0f } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Game) + " " + std::to_string(c.Version) + (c.InZone ? " in a zone" : ""));
		MiniGameOptions options;
		options.Game = c.Game;
		options.EngineVersion = c.Version;
		LoopWorld world(options);
		Engine& engine = world.Start();
		std::vector<float> seconds;
		world.Run(3, 20000, [&](const FrameReport& report) {
			ULevelInfo* level = engine.Maps.CurrentLevel.LevelInfo;
			seconds.push_back(level->TimeSeconds());
			if (report.Frame == 1)
			{
				level->TimeDilation() = 1.0f;
				if (c.Version == 227)
					level->ZoneTimeDilation() = 2.0f;
				if (c.InZone)
					engine.Objects.Viewport->Actor()->PlayerReplicationInfo()->Value<UObject*>(PropOffsets_PlayerReplicationInfo.PlayerZone) = level;
			}
		});
		ASSERT_EQ(seconds.size(), 3u);
		// Factor 2 makes 0.04 s of a 0.02 s frame.
		EXPECT_NEAR(seconds[1] - seconds[0], c.Factor * 0.02f, 1e-6f);
		EXPECT_NEAR(seconds[2] - seconds[1], c.Factor * 0.02f, 1e-6f);
	}
}

TEST(GameLoopTest, ARestartRequestReloadsTheCurrentMapWithItsOwnURL)
{
	for (bool throughLevel : { false, true })
	{
		SCOPED_TRACE(throughLevel ? "NextURL" : "client travel");
		LoopWorld world;
		world.Game.Info.StartUrl = "Test?Name=Hero";
		Engine& engine = world.Start();
		Package* first = nullptr;
		size_t inits = 0;
		world.Run(2, 20000, [&](const FrameReport& report) {
			if (report.Frame != 1)
				return;
			first = engine.Maps.CurrentLevel.Package;
			// Drops the events of the first start, so that the InitGame counted below is the
			// restart's own.
			world.Events->Lines.clear();
			if (throughLevel)
				engine.Maps.CurrentLevel.LevelInfo->NextURL() = "Test2?restart";
			else
				engine.ClientTravel("?restart", 0, false);
		});
		inits = std::count(world.Events->Lines.begin(), world.Events->Lines.end(), "event gameinfo InitGame");
		EXPECT_EQ(inits, 1u);
		// The name stays Test, so the package pointer is what proves that the map was loaded
		// again.
		EXPECT_NE(engine.Maps.CurrentLevel.Package, first);
		EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Test");
		EXPECT_EQ(engine.Maps.CurrentLevel.LevelInfo->LevelURL.GetOption("Name"), "Hero");
		// The name from the start URL has to reach the player as well, not just stay in the
		// level's URL.
		EXPECT_EQ(engine.Objects.Viewport->Actor()->PlayerReplicationInfo()->Value<std::string>(PropOffsets_PlayerReplicationInfo.PlayerName), "Hero");
	}
}

TEST(GameLoopTest, WithoutAnEntryMapOnlyTheStartMapPlays)
{
	LoopWorld world;
	// Read when the loop opens its maps, so it is set before Start.
	world.Game.Info.NoEntryMap = true;
	Engine& engine = world.Start();
	std::vector<float> seconds;
	world.Run(3, 20000, [&](const FrameReport& report) {
		seconds.push_back(engine.Maps.CurrentLevel.LevelInfo->TimeSeconds());
		if (report.Frame == 1)
			engine.Maps.CurrentLevel.LevelInfo->TimeDilation() = 1.0f;
		else if (report.Frame == 2)
			engine.ClientTravel("?entry", 0, false);
	});
	EXPECT_EQ(engine.Maps.EntryLevel.Level, nullptr);
	EXPECT_EQ(engine.Maps.CurrentLevel.Package->Name.ToString(), "Test");
	ASSERT_EQ(seconds.size(), 3u);
	// Frame 3 serves the request, and the start map goes on through it with its usual step.
	EXPECT_NEAR(seconds[2] - seconds[1], 0.02f, 1e-6f);
	// A request to return to the entry map has nowhere to go.
	EXPECT_FALSE(engine.Pending.TravelToEntry);
}

TEST(GameLoopTest, WithoutAStartMapTheLoopSaysSoInsteadOfOpeningAMapNamedAfterTheExtension)
{
	LoopWorld world;
	// Both files are changed, so that neither can supply the start map in place of the other.
	for (const char* ini : { "System/UnrealTournament.ini", "System/Default.ini" })
	{
		std::string text = ReadTestFile(world.Game.Path(ini));
		size_t line = text.find("LocalMap=");
		ASSERT_NE(line, std::string::npos);
		// Removes the whole line with its newline: the count runs from the key up to and including
		// the next line break.
		text.erase(line, text.find('\n', line) + 1 - line);
		WriteTestFile(world.Game.Path(ini), text);
	}
	// With no entry map to open, the start map is the first one the loop needs.
	world.Game.Info.NoEntryMap = true;
	world.Start();
	std::string error;
	try
	{
		world.Run(1, 20000);
	}
	catch (const std::exception& e)
	{
		error = Exception::FirstLine(e);
	}
	EXPECT_EQ(error, "No start map: the system ini names no LocalMap in section [URL], and no start URL was given");
}

TEST(GameLoopProbeTest, TheDemoLampsHueMovesSmoothlyFromBlueThroughMagentaAndRedToOrangeAndBack)
{
	HomeScope home;
	MiniGameOptions options;
	options.Demo = true;
	MiniGame game(options);
	// 260 frames of 20 ms: a little over five seconds of game time.
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-run", game, { "--frames", "260", "--step-ms", "20", "--show", "DemoLamp0.LightHue" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out.find("Script error"), std::string::npos) << result.Out;
	std::vector<int> hues;
	for (const std::string& line : Matching(result.Out, "DemoLamp0.LightHue "))
		hues.push_back(std::stoi(line.substr(19)));
	ASSERT_EQ(hues.size(), 260u);
	// The hue's way from blue (160) up through magenta (about 213) and red (0, the byte wrapping at 255) to
	// orange (40): never the greens and yellows between 40 and 160 the other way round.
	std::vector<int> along;
	for (int hue : hues)
	{
		EXPECT_TRUE(hue >= 158 || hue <= 42) << hue;
		// Turns the hue into the distance travelled from blue, so that the wrap at 256 no longer
		// shows: 160 gives 0, 213 gives 53, 0 gives 96 and 40 gives 136.
		along.push_back((hue - 160 + 256) % 256);
	}
	// Blue at the start, orange two seconds later, blue again after four, in steps of a frame's share.
	EXPECT_EQ(hues[0], 160);
	// The first frame at the greatest distance is where the lamp turns back. Two seconds at 20 ms
	// a frame put it near frame 100.
	int turn = int(std::max_element(along.begin(), along.end()) - along.begin());
	EXPECT_GE(along[size_t(turn)], 134);
	EXPECT_NEAR(turn, 100, 3);
	// Searched from the turn onwards, because the lamp also starts at blue and would satisfy the
	// check there.
	EXPECT_LE(*std::min_element(along.begin() + turn, along.end()), 2);
	// On its way out it passes magenta and red.
	auto passes = [&](int low, int high) {
		// Looks only at the frames before the turn, so a colour met just on the way back does not
		// count.
		return std::any_of(hues.begin(), hues.begin() + turn, [&](int hue) { return hue >= low && hue <= high; });
	};
	EXPECT_TRUE(passes(208, 218));
	EXPECT_TRUE(passes(0, 4));
	for (size_t i = 1; i < along.size(); i++)
		EXPECT_LE(std::abs(along[i] - along[i - 1]), 2) << "frame " << i + 1;
	// The way from 0 to 136 has 137 different hues. More than 100 of them must turn up, which a
	// lamp changing between a few colours would not reach.
	EXPECT_GT(std::set<int>(hues.begin(), hues.end()).size(), 100u);
}
