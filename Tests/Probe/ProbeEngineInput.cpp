/*
 * Provides two probe commands that start a game, drive it from the command line and print what
 * comes back. Both build the engine from args, take their own options out of the words left over,
 * start the game and open a window, and only then let log lines and recorded calls reach standard
 * output. The console command then runs each remaining word as a console line, while the input
 * command replays window events, frames and property queries in order. The log callback and the
 * window factory are global, so the objects that set them also clear them.
 */
#include "Probe.h"
#include "ProbeDesktopWindow.h"

#include "Engine.h"
#include "HeadlessGameWindow.h"
#include "Package/PackageManager.h"
#include "Support/MiniGameEvents.h"
#include "UObject/World/UActor.h"
#include "UObject/World/UPawn.h"
#include "UObject/World/UPlayer.h"
#include "Utils/Logger.h"
#include "Utils/StrUtil.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace
{
	// Log lines go to stderr while the game starts and to stdout, in order with the rest, afterwards.
	struct ProbeLog
	{
		ProbeLog()
		{
			// The callback holds this object's address, so the object must stay in place until its
			// destructor clears the callback. Both commands declare it before the engine, so it is
			// still there for lines logged while the engine is destroyed.
			Logger::Get().LineCallback = [this](const LogMessageLine& line) {
				(Started ? std::cout : std::cerr) << "log: " << line.Text << std::endl;
			};
		}
		~ProbeLog() { Logger::Get().LineCallback = nullptr; }
		bool Started = false;
	};

	// Takes "--screen WxH" out of the words (the headless window's screen size, 1920x1080 without it).
	Size TakeScreenSize(std::vector<std::string>& words, const std::string& usage)
	{
		Size screen(1920, 1080);
		for (size_t i = 0; i < words.size(); i++)
		{
			if (words[i] != "--screen")
				continue;
			int width = 0, height = 0;
			// Both numbers must be read and be positive: 800x600 gives 2 matches, while 800 alone
			// gives 1 and ends in the usage error.
			if (i + 1 >= words.size() || sscanf(words[i + 1].c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
				ProbeUsageError(usage);
			screen = Size(width, height);
			// Both words go, since whatever stays is later run as a console line or read as an
			// input step. Only the first --screen is taken.
			words.erase(words.begin() + long(i), words.begin() + long(i) + 2);
			break;
		}
		return screen;
	}

	// The game's window, headless on a screen of that size, opened as the game loop opens it.
	struct ProbeWindow
	{
		ProbeWindow(Engine& engine, Size screen)
		{
			// The factory is set before OpenWindow so that the window opened is the headless one.
			// It captures screen by value and so stays usable after the constructor returns.
			GameWindow::WindowFactory = [screen](GameWindowHost* host) { return std::make_unique<HeadlessGameWindow>(host, screen); };
			engine.OpenWindow();
		}
		~ProbeWindow() { GameWindow::WindowFactory = nullptr; }
	};

	// The calls of the mini game's exec functions and console events, printed once the game runs.
	void PrintRecordedCalls(MiniGameEvents& events)
	{
		// rfind with position 0 is a prefix test. The handler is set after the game has started,
		// so calls made during startup are not printed.
		events.OnLine = [](const std::string& line) {
			if (line.rfind("exec ", 0) == 0 || line.rfind("console ", 0) == 0)
				std::cout << line << std::endl;
		};
	}

	// Takes the word "--window" out of the words; true when it was there.
	bool TakeWindowOption(std::vector<std::string>& words)
	{
		auto it = std::find(words.begin(), words.end(), "--window");
		if (it == words.end())
			return false;
		words.erase(it);
		return true;
	}

	// Starts the game headless, or (--window) in its window on the X server, and runs each line through
	// the console.
	int EngineConsole(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: engine-console DIR --game NAME --engine V --build V [--sub N] [--screen WxH] [--window] LINE...";
		ProbeLog log;
		std::vector<std::string> lines;
		std::unique_ptr<Engine> engine = ConstructGameEngine(args, usage, lines);
		Size screen = TakeScreenSize(lines, usage);
		std::unique_ptr<ProbeDesktopWindow> desktop;
		if (TakeWindowOption(lines))
			desktop = std::make_unique<ProbeDesktopWindow>();
		MiniGameEvents events;
		StartGame(*engine, true, {});
		std::unique_ptr<ProbeWindow> headless;
		if (desktop)
		{
			engine->LoadEngineSettings();
			engine->OpenWindow();
		}
		else
			headless = std::make_unique<ProbeWindow>(*engine, screen);
		PrintRecordedCalls(events);
		log.Started = true;

		bool quitShown = false;
		for (const std::string& line : lines)
		{
			// Bit 0 of word receives the found flag. It starts at 0 for each line, so one
			// command's answer cannot carry over to the next.
			uint32_t word = 0;
			std::string result = engine->ConsoleCommand(nullptr, line, BitfieldBool(&word, 1));
			std::cout << "found " << (word & 1) << " result " << result << std::endl;
			// A quit request is reported once, and the remaining lines still run.
			if (engine->Session.QuitRequested && !quitShown)
			{
				std::cout << "quit requested" << std::endl;
				quitShown = true;
			}
		}
		// The desktop window goes while the toolkit's resources are still there.
		engine->CloseWindow();
		return 0;
	}

	// Starts the game headless with key bindings from --ini, then runs the input steps in order.
	int EngineInput(const std::vector<std::string>& args)
	{
		const std::string usage = "usage: engine-input DIR --game NAME --engine V --build V [--sub N] [--screen WxH] [--ini KEY=BINDING]... "
			"[--down KEY | --up KEY | --char TEXT | --mouse-down KEY | --mouse-up KEY | --wheel KEY | --raw-mouse DX,DY | "
			"--deactivate | --frame SECONDS | --show PROPERTY]...";
		ProbeLog log;
		std::vector<std::string> rest;
		std::unique_ptr<Engine> engine = ConstructGameEngine(args, usage, rest);
		Size screen = TakeScreenSize(rest, usage);
		MiniGameEvents events;
		StartGame(*engine, true, {});
		ProbeWindow window(*engine, screen);

		std::vector<std::pair<std::string, std::string>> steps;
		// Pairs each option with the next word before any step runs: --down 65 --deactivate
		// --frame 0.1 becomes three steps, the middle one with an empty value. Names are not
		// checked here, so an unknown option is rejected only when its turn comes.
		for (size_t i = 0; i < rest.size(); i++)
		{
			if (rest[i] == "--deactivate")
			{
				steps.emplace_back(rest[i], std::string());
				continue;
			}
			if (rest[i].rfind("--", 0) != 0 || i + 1 >= rest.size())
				ProbeUsageError(usage);
			steps.emplace_back(rest[i], rest[i + 1]);
			i++;
		}
		for (const auto& [option, value] : steps)
		{
			if (option != "--ini")
				continue;
			// Splits at the first equals sign, so A=B=C binds key A to B=C; an empty key is
			// refused. This loop handles every --ini before LoadKeyBindings, wherever it stands
			// among the steps, so the bindings are in the configuration when they are loaded.
			size_t equals = value.find('=');
			if (equals == std::string::npos || equals == 0)
				ProbeUsageError(usage);
			engine->Packages()->Config().SetIniValue(NameString("user"), NameString("Engine.Input"), NameString(value.substr(0, equals)), value.substr(equals + 1));
		}
		engine->LoadKeyBindings();
		PrintRecordedCalls(events);
		log.Started = true;

		for (const auto& [option, value] : steps)
		{
			if (option == "--ini")
				continue;
			else if (option == "--down")
				engine->OnWindowKeyDown(ParseInt(value));
			else if (option == "--up")
				engine->OnWindowKeyUp(ParseInt(value));
			else if (option == "--char")
				engine->OnWindowKeyChar(value);
			else if (option == "--mouse-down")
				engine->OnWindowMouseDown(0.0, 0.0, ParseInt(value));
			else if (option == "--mouse-up")
				engine->OnWindowMouseUp(0.0, 0.0, ParseInt(value));
			else if (option == "--wheel")
				engine->OnWindowMouseWheel(0.0, 0.0, ParseInt(value));
			else if (option == "--deactivate")
				engine->OnWindowDeactivated();
			else if (option == "--raw-mouse")
			{
				size_t comma = value.find(',');
				if (comma == std::string::npos)
					ProbeUsageError(usage);
				engine->OnWindowRawMouseMove(ParseInt(value.substr(0, comma)), ParseInt(value.substr(comma + 1)));
			}
			else if (option == "--frame")
				engine->UpdateInput(ParseFloat(value));
			else if (option == "--show")
			{
				UPlayerPawn* pawn = engine->Objects.Viewport->Actor();
				std::cout << value << " " << (pawn ? pawn->GetPropertyAsString(NameString(value)) : std::string("(no pawn)")) << std::endl;
			}
			else
				ProbeUsageError(usage);
		}
		return 0;
	}
}

ProbeCommands GetEngineInputProbeCommands()
{
	// The help here and the usage string inside each command are separate texts, so a changed
	// option has to be edited in both.
	return {
		{ "engine-console", "DIR --game NAME --engine V --build V [--sub N] [--screen WxH] [--window] LINE...: starts the game in a headless "
			"window (or its window on the X server) and prints what the console answers to each line and the log lines it writes", EngineConsole },
		{ "engine-input", "DIR --game NAME --engine V --build V [--screen WxH] [--ini KEY=BINDING]... STEP...: starts the game with those key "
			"bindings and feeds it window input and frames (--down, --up, --char, --mouse-down, --mouse-up, --wheel, --raw-mouse DX,DY, "
			"--deactivate, --frame SECONDS, --show PROPERTY)", EngineInput },
	};
}
