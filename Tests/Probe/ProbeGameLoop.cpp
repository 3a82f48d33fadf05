/*
 * Drives the real game loop and the window code from the command line and prints what they do, so
 * that tests can compare text. The main command parses its options, replaces the clocks and the
 * window factory as asked, and only then builds the engine. From there the work happens in a frame
 * observer that the engine calls back: it prints the frame, triggers the actions due at that frame
 * and finally requests the quit. Two smaller commands exercise display-mode changes and the window
 * title without an engine.
 */
#include "Probe.h"
#include "ProbeDesktopWindow.h"

#include "Engine.h"
#include "HeadlessGameWindow.h"
#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Render/RenderSubsystem.h"
#include "RenderDevice/RenderDevice.h"
#include "Support/MiniGameEvents.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "Utils/Clock.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"

#include <cstdio>
#include <stdexcept>

#include <unistd.h>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace
{
	// "YYYY-MM-DDTHH:MM:SS" as a calendar time, its weekday worked out.
	std::tm ParseDate(const std::string& text, const std::string& usage)
	{
		std::tm date = {};
		int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
		char end = 0;
		// The extra %c catches trailing text. A full date converts exactly six fields;
		// "2001-02-03T04:05:06Z" converts seven and "2001-02-03T04:05" five, and both are usage
		// errors.
		if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &end) != 6)
			ProbeUsageError(usage);
		// std::tm counts years from 1900 and months from 0, so 2001-02 is stored as 101 and 1.
		date.tm_year = year - 1900;
		date.tm_mon = month - 1;
		date.tm_mday = day;
		date.tm_hour = hour;
		date.tm_min = minute;
		date.tm_sec = second;
		// timegm may rewrite the fields it is given, so it works on a copy and date keeps the
		// values as typed. It reads them as UTC, which makes the weekday independent of the
		// machine's time zone.
		std::tm copy = date;
		std::time_t time = timegm(&copy);
		std::tm normal = {};
		gmtime_r(&time, &normal);
		date.tm_wday = normal.tm_wday;
		date.tm_yday = normal.tm_yday;
		return date;
	}

	// Puts the engine back in the state a probe run leaves: real clocks, no window factory.
	struct ProbeClocks
	{
		// The overrides are static and would otherwise outlast the command. Doing this in a
		// destructor covers the exits by exception as well as the normal return.
		~ProbeClocks()
		{
			Clock::SteadyOverride = nullptr;
			Clock::CalendarOverride = nullptr;
			GameWindow::WindowFactory = nullptr;
		}
	};

	// "X,Y" as two ints.
	std::pair<int, int> ParsePair(const std::string& text, const std::string& usage)
	{
		// Splits at the first comma and accepts signs, so "10,-5" gives 10 and -5.
		size_t comma = text.find(',');
		if (comma == std::string::npos)
			ProbeUsageError(usage);
		return { ParseInt(text.substr(0, comma)), ParseInt(text.substr(comma + 1)) };
	}

	// Runs the game loop for a number of frames, headless or (--window) in the game's own window on the
	// X server, and prints each frame's times and calendar.
	int EngineRun(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: engine-run DIR --game NAME --engine V --build V [--sub N] [--title TEXT] [--version-text TEXT] "
			"--frames N [--step-ms MS] [--date YYYY-MM-DDTHH:MM:SS] [--url TEXT] [--save SLOT] [--travel URL] [--events] [--screen WxH] "
			"[--dpi S] [--ini KEY=BINDING]... [--show PROPERTY]... [--console LINE]... [--cut-at N --cut-file PATH] "
			"[--window [--screenshot OUT.png] [--screenshot-at N OUT.png]... [--close-at N] [--move-pointer DX,DY]]";
		// rfind with position 0 tests for a prefix: a first word starting with "--" means the
		// folder was left out.
		if (args.empty() || args[0].rfind("--", 0) == 0)
			ProbeUsageError(usage);
		std::vector<std::string> rest;
		// Parsing starts at index 1, after the folder. The options that are not about the game
		// come back in rest and are handled by the loop below.
		GameLaunchInfo info = ParseGameOptions(args, 1, args.size(), rest, usage);
		info.RootFolderText = args[0];

		// Negative values stand for "not given": frames must then fail the check after the loop,
		// while stepMs leaves the real steady clock in place.
		int frames = -1;
		double stepMs = -1.0;
		std::string date, travel;
		bool events = false, save = false, window = false;
		std::string screenshot;
		int closeAt = 0, moveAt = 0, cutAt = 0;
		std::string cutFile;
		std::pair<int, int> pointerMotion;
		std::vector<std::string> bindings, shown, consoleLines;
		std::vector<std::pair<int, std::string>> pictures;
		int32_t saveSlot = PendingRequests::NoSaveSlot;
		Size screen(1920, 1080);
		double dpi = 1.0;
		for (size_t i = 0; i < rest.size(); i++)
		{
			const std::string& option = rest[i];
			// The two options without a value are handled first, because everything after this
			// point consumes the next word.
			if (option == "--events" || option == "--window")
			{
				(option == "--events" ? events : window) = true;
				continue;
			}
			if (i + 1 >= rest.size())
				ProbeUsageError(usage);
			const std::string& value = rest[++i];
			if (option == "--frames")
				frames = ParseInt(value);
			else if (option == "--step-ms")
				stepMs = std::stod(value);
			else if (option == "--date")
				date = value;
			else if (option == "--url")
				info.StartUrl = value;
			else if (option == "--save")
			{
				save = true;
				saveSlot = ParseInt(value);
			}
			else if (option == "--travel")
				travel = value;
			else if (option == "--screen")
			{
				DisplayMode mode = GameWindow::ParseResolution(value);
				screen = Size(mode.Width, mode.Height);
			}
			else if (option == "--dpi")
				dpi = std::stod(value);
			else if (option == "--ini")
				bindings.push_back(value);
			else if (option == "--show")
				shown.push_back(value);
			else if (option == "--screenshot")
				screenshot = value;
			else if (option == "--console")
				consoleLines.push_back(value);
			else if (option == "--screenshot-at")
			{
				// This option takes two words. The frame number has already been consumed, so a
				// second bounds check is needed for the path.
				if (i + 1 >= rest.size())
					ProbeUsageError(usage);
				pictures.emplace_back(ParseInt(value), rest[++i]);
			}
			else if (option == "--close-at")
				closeAt = ParseInt(value);
			else if (option == "--cut-at")
				cutAt = ParseInt(value);
			else if (option == "--cut-file")
				cutFile = value;
			else if (option == "--move-pointer")
			{
				// The motion comes after frame 5, so that the next frame's input step reads it.
				pointerMotion = ParsePair(value, usage);
				moveAt = 5;
			}
			else
				ProbeUsageError(usage);
		}
		// Rejects combinations that could not work: no frame count, or pictures, closing or
		// pointer motion without a real window. The last test requires the cut options together:
		// "--cut-at 3" alone compares true with false and fails. A cut frame of 0 counts as not
		// given.
		if (frames < 1 || (!window && (!screenshot.empty() || !pictures.empty() || closeAt != 0 || moveAt != 0)) ||
			(cutAt > 0) != !cutFile.empty())
			ProbeUsageError(usage);

		// Declared before the engine so that it is destroyed after it: the engine shuts down with
		// the same clocks it ran on.
		ProbeClocks restore;
		if (stepMs >= 0.0)
		{
			// The counter is shared through a pointer because std::function copies its lambda, and
			// all copies must advance the same time.
			auto now = std::make_shared<uint64_t>(1000000);
			// Milliseconds become whole microseconds: 16.5 gives 16500.
			uint64_t step = static_cast<uint64_t>(stepMs * 1000.0);
			// Time moves by one step per reading, not per frame, so each additional reading of the
			// clock in the engine also shifts the times that are printed. A step of 0 holds the
			// clock still.
			Clock::SteadyOverride = [now, step] {
				uint64_t value = *now;
				*now += step;
				return value;
			};
		}
		if (!date.empty())
		{
			std::tm fixed = ParseDate(date, usage);
			// The calendar stays at the given moment for the whole run; it does not advance with
			// the steady clock.
			Clock::CalendarOverride = [fixed] { return fixed; };
		}
		// The screen size and the DPI scale reach only the headless window; with --window they
		// have no effect here.
		std::unique_ptr<ProbeDesktopWindow> desktop;
		if (window)
			desktop = std::make_unique<ProbeDesktopWindow>();
		else
			GameWindow::WindowFactory = [screen, dpi](GameWindowHost* host) { return std::make_unique<HeadlessGameWindow>(host, screen, dpi); };

		// Log lines and frame lines in one stream, in the order they happen.
		Logger::Get().LineCallback = [](const LogMessageLine& line) { std::cout << "log: " << line.Text << "\n"; };
		// Built after the clocks, the window setup and the log callback, so that its construction
		// already uses them and its log lines are printed.
		Engine engine(info);
		for (const std::string& binding : bindings)
		{
			// Splits at the first equals sign, so "F5=set x=1" binds F5 to "set x=1". An empty key
			// is refused.
			size_t equals = binding.find('=');
			if (equals == std::string::npos || equals == 0)
				ProbeUsageError(usage);
			engine.Packages()->Config().SetIniValue(NameString("user"), NameString("Engine.Input"), NameString(binding.substr(0, equals)), binding.substr(equals + 1));
		}
		// Exists whether or not events are asked for; without a line callback from here it prints
		// nothing. It stays in scope until the loop has finished.
		MiniGameEvents recorder;
		if (events)
			recorder.OnLine = [](const std::string& line) { std::cout << line << "\n"; };
		if (save)
		{
			// Only leaves a request with the engine before the loop starts; no save is written at
			// this point.
			engine.Pending.PendingSaveSlot = saveSlot;
			engine.Pending.PendingSaveDescription = "Probe save";
		}
		// Captures the locals by reference, which holds because engine.Run returns before this
		// function does. The order inside is deliberate for the output: frame line, properties,
		// then actions, then the quit request.
		engine.Hooks.FrameObserver = [&](const FrameReport& report) {
			// Looked up anew on every frame, since travelling replaces the current level and an
			// old pointer would no longer belong to it.
			ULevelInfo* level = engine.Maps.CurrentLevel.LevelInfo;
			std::ostringstream line;
			line << std::fixed << std::setprecision(6) << "frame " << report.Frame << " dt " << report.DeltaTime << " level "
			     << engine.Maps.CurrentLevel.Package->Name.ToString() << " TimeSeconds " << level->TimeSeconds() << " Year " << level->Year()
			     << " Month " << level->Month() << " Day " << level->Day() << " DayOfWeek " << level->DayOfWeek();
			std::cout << line.str() << "\n";
			UPlayerPawn* pawn = engine.Objects.Viewport->Actor();
			for (const std::string& property : shown)
			{
				// "Property" is the pawn's; "Actor.Property" that of the level's actor of that name.
				UObject* holder = pawn;
				std::string name = property;
				size_t dot = property.find('.');
				if (dot != std::string::npos)
				{
					// Cleared so that an unknown actor prints "(no actor)" instead of silently
					// showing the pawn's property. For "Door0.Name" the part before the first dot
					// is compared with the actors' names and the rest is the property.
					holder = nullptr;
					name = property.substr(dot + 1);
					for (UActor* actor : engine.Maps.CurrentLevel.Level->Actors)
					{
						// The actor list can hold null entries, so each is checked first. The
						// search does not stop at a match, so the last actor of that name is used.
						if (actor && actor->Name.ToString() == property.substr(0, dot))
							holder = actor;
					}
				}
				std::cout << property << " " << (holder ? holder->GetPropertyAsString(NameString(name)) : std::string(dot == std::string::npos ? "(no pawn)" : "(no actor)")) << "\n";
			}
			// Requested after frame 1 has been printed, so the first line still describes the
			// starting level.
			if (report.Frame == 1 && !travel.empty())
				engine.ClientTravel(travel, 0, false);
			// The console's lines, as typed at the end of the first frame.
			if (report.Frame == 1)
			{
				for (const std::string& consoleLine : consoleLines)
				{
					uint32_t found = 0;
					// The answer is printed whatever the found bit says; that bit is passed
					// because the command reports through it.
					std::string answer = engine.ConsoleCommand(nullptr, consoleLine, BitfieldBool(&found, 1));
					std::cout << "console " << consoleLine << " result " << answer << "\n";
				}
			}
			if (report.Frame == cutAt)
			{
				// The file cut short in place to its first 1024 bytes (past its header), and the device's
				// textures dropped, so every texture is uploaded again, as one first drawn now would be.
				if (truncate(cutFile.c_str(), 1024) != 0)
					throw std::runtime_error("Could not cut " + cutFile);
				std::cout << "cut " << cutFile << "\n";
				// The render subsystem may be absent, in which case the file is still cut but
				// there is nothing to flush.
				if (engine.Render())
					engine.Render()->Device->Flush(true);
			}
			if (desktop)
			{
				// The desktop helper is told about the window on the first frame, before the
				// pointer, picture and close steps that may fall on the same frame.
				if (report.Frame == 1)
				{
					desktop->Opened(engine);
					desktop->PrintWindow(engine);
				}
				if (report.Frame == moveAt)
					desktop->MovePointer(pointerMotion.first, pointerMotion.second);
				// Several pictures may be asked for, even at the same frame; they are saved in the
				// order given. A frame number beyond the end of the run takes no picture.
				for (const auto& [at, path] : pictures)
				{
					if (report.Frame == at)
					{
						desktop->SavePicture(engine, path);
						std::cout << "screenshot " << path << " at " << at << "\n";
					}
				}
				// The final picture comes before the close step, so both can fall on the last
				// frame and the window is still there to be read.
				if (report.Frame >= frames && !screenshot.empty())
				{
					desktop->SavePicture(engine, screenshot);
					std::cout << "screenshot " << screenshot << " " << engine.Window()->GetPixelWidth() << " " << engine.Window()->GetPixelHeight() << "\n";
				}
				if (report.Frame == closeAt)
					desktop->Close(engine);
			}
			// Comes last so that everything due on the final frame has been done. Testing with >=
			// repeats the request if the loop goes on for another frame.
			if (report.Frame >= frames)
				engine.Session.QuitRequested = true;
		};
		engine.Run();
		std::cout.flush();
		return 0;
	}

	// The display-mode logic on a headless window: "modes", "parse TEXT", "setres TEXT", "toggle WxH",
	// "fullscreen", "closest WxH" in order, each printing what it gives.
	int WindowLogic(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: window-logic [--screen WxH] [--dpi S] [--frame X,Y,W,H] STEP...";
		Size screen(1920, 1080);
		double dpi = 1.0;
		HeadlessGameWindow window(nullptr);
		size_t i = 0;
		// Options come in pairs ahead of the steps, and the first word without "--" ends them. An
		// option without its value also ends the loop, is then read as a step and fails there as
		// an unknown word.
		for (; i + 1 < args.size() && args[i].rfind("--", 0) == 0; i += 2)
		{
			if (args[i] == "--screen")
			{
				// The screen may be any size: read it without the resolution's lower bounds.
				int w = 0, h = 0;
				if (std::sscanf(args[i + 1].c_str(), "%dx%d", &w, &h) != 2)
					ProbeUsageError(usage);
				screen = Size(w, h);
			}
			else if (args[i] == "--dpi")
				dpi = std::stod(args[i + 1]);
			else if (args[i] == "--frame")
			{
				Rect frame;
				if (std::sscanf(args[i + 1].c_str(), "%lf,%lf,%lf,%lf", &frame.x, &frame.y, &frame.width, &frame.height) != 4)
					ProbeUsageError(usage);
				window.Frame = frame;
			}
			else
				ProbeUsageError(usage);
		}
		// Applied after the loop, so the 1920x1080 and 1.0 defaults take effect when the options
		// are absent.
		window.ScreenSize = screen;
		window.DpiScale = dpi;
		auto printFrame = [&] {
			Rect frame = window.GetFrameGeometry();
			std::cout << "frame " << frame.x << " " << frame.y << " " << frame.width << " " << frame.height << "\n";
		};
		for (; i < args.size(); i++)
		{
			// All steps act on the same window, so each starts from the frame and fullscreen state
			// left by the one before, and their order changes the result.
			const std::string& step = args[i];
			// A step and its value are one argument, quoted in a shell: "setres 1024x768" splits
			// into "setres" and "1024x768". Without a blank the whole text is the word and the
			// value is empty.
			size_t blank = step.find(' ');
			std::string word = step.substr(0, blank);
			std::string value = blank == std::string::npos ? std::string() : step.substr(blank + 1);
			if (word == "modes")
				std::cout << "modes " << window.DisplayModesText() << "\n";
			else if (word == "parse")
			{
				DisplayMode mode = GameWindow::ParseResolution(value);
				std::cout << "parse " << mode.Width << " " << mode.Height << "\n";
			}
			else if (word == "setres")
			{
				// The text goes to the window as typed, so its own parsing is what gets tested;
				// the frame printed next shows the effect.
				window.SetResolution(value);
				printFrame();
			}
			else if (word == "toggle")
			{
				int w = 0, h = 0;
				if (std::sscanf(value.c_str(), "%dx%d", &w, &h) != 2)
					ProbeUsageError(usage);
				// The size is handed over on every toggle, whichever way it switches, and the
				// state is printed afterwards because the frame alone may not reveal it.
				window.ToggleFullscreen(w, h);
				printFrame();
				std::cout << "fullscreen " << (window.IsFullscreen() ? 1 : 0) << "\n";
			}
			else if (word == "fullscreen")
				window.ShowFullscreen();
			else
				ProbeUsageError(usage);
		}
		return 0;
	}

	int WindowTitle(const std::vector<std::string>& args)
	{
		if (args.empty() || args.size() > 2)
			ProbeUsageError("usage: window-title TITLE [VERSION]");
		// A missing version is passed as an empty string, so MakeTitle decides how a title without
		// one looks.
		std::cout << GameWindow::MakeTitle(args[0], args.size() > 1 ? args[1] : std::string()) << "\n";
		return 0;
	}
}

// Each entry joins a command name, its help text and its handler. The handlers receive the words
// after the command name, so args[0] is already the first argument.
ProbeCommands GetGameLoopProbeCommands()
{
	return {
		{ "engine-run", "DIR --game NAME --engine V --build V [--title TEXT] [--version-text TEXT] --frames N [--step-ms MS] "
			"[--date YYYY-MM-DDTHH:MM:SS] [--url TEXT] [--save SLOT] [--travel URL] [--events] [--screen WxH] [--dpi S] [--ini KEY=BINDING]... "
			"[--show PROPERTY]... [--cut-at N --cut-file PATH] [--window [--screenshot OUT.png] [--close-at N] [--move-pointer DX,DY]]: runs "
			"the game loop, headless on fake clocks or in its window on the X server, and prints each frame (and the pawn's properties shown "
			"after it; ACTOR.PROPERTY shows a property of the level's actor of that name); --cut-at cuts the file short in place to 1024 "
			"bytes after frame N and flushes the render device", EngineRun },
		{ "window-logic", "[--screen WxH] [--dpi S] [--frame X,Y,W,H] STEP...: the display-mode logic of a headless window (modes, parse T, "
			"setres T, toggle WxH, fullscreen)", WindowLogic },
		{ "window-title", "TITLE [VERSION]: the title of a game's window", WindowTitle },
	};
}
