#include "Engine.h"

#include "HeadlessGameWindow.h"
#include "Launcher/LauncherSettings.h"
#include "Launcher/WidgetResources.h"
#include "Package/Package.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"
#include "UObject/ULevel.h"
#include "UObject/ULevelInfo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>

namespace
{
	constexpr int ActorCount = 1000;
	constexpr int TimedFrames = 100;

	// A mini game whose start map holds 1,000 plain actors, played in a headless window.
	struct ThousandActors
	{
		ThousandActors() : Game(Options())
		{
			Game.WriteMap(PlainActorsMap("Test", ActorCount));
			GameWindow::WindowFactory = [](GameWindowHost* host) { return std::make_unique<HeadlessGameWindow>(host); };
		}

		static MiniGameOptions Options()
		{
			MiniGameOptions options;
			options.Maps = true;
			return options;
		}

		HomeScope Home;
		MiniGame Game;
	};

	ThousandActors& TheGame()
	{
		static ThousandActors game;
		return game;
	}

	// Whole frames of the game loop: input, console tick, level tick, camera, audio, drawing on the null
	// device and the end-of-frame requests. The timing runs from the end of the first frame to the end of
	// the last; the start and the shutdown stay outside it.
	void HeadlessFrames(benchmark::State& state)
	{
		ThousandActors& game = TheGame();
		for (auto _ : state)
		{
			Engine engine(game.Game.Info);
			MiniGameEvents events;
			std::chrono::steady_clock::time_point start;
			engine.FrameObserver = [&](const FrameReport& report) {
				if (report.Frame == 1)
				{
					engine.CurrentLevel.LevelInfo->TimeDilation() = 1.0f;
					start = std::chrono::steady_clock::now();
				}
				else if (report.Frame == TimedFrames + 1)
				{
					state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
					engine.QuitRequested = true;
				}
			};
			engine.Run();
		}
		state.SetItemsProcessed(state.iterations() * TimedFrames);
	}

	// The peer: the level tick alone on the same map, as many times.
	void LevelTickAlone(benchmark::State& state)
	{
		ThousandActors& game = TheGame();
		Engine engine(game.Game.Info);
		MiniGameEvents events;
		engine.LoadMap(engine.MakeLocalURL("Test"), {});
		engine.LoginPlayer();
		ULevel* level = engine.CurrentLevel.Level;
		for (auto _ : state)
		{
			auto start = std::chrono::steady_clock::now();
			for (int i = 0; i < TimedFrames; i++)
				level->Tick(false, 0.02f);
			state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
		}
		state.SetItemsProcessed(state.iterations() * TimedFrames);
	}

	// The demo game's start map in the game's own 1024 x 768 window on the X server, on the render device
	// of the argument (0 Vulkan, 3 OpenGL): whole frames as the player sees them, from the end of the first
	// frame to the end of the last.
	void DemoRoomWindowed(benchmark::State& state)
	{
		XvfbServer::Shared();
		XPeerSession desktop;
		desktop.InternDesktopAtoms();
		WidgetResourcesScope resources("dark");
		HomeScope home;
		MiniGameOptions options;
		options.Demo = true;
		MiniGame game(options);
		std::ofstream(game.Path("System/" + options.Game + ".ini"), std::ios::app)
			<< "\n[WinDrv.WindowsClient]\nWindowedViewportX=1024\nWindowedViewportY=768\n";
		GameWindow::WindowFactory = nullptr;
		int previous = LauncherSettings::Get().RenderDevice.Type;
		LauncherSettings::Get().RenderDevice.Type = int(state.range(0));
		for (auto _ : state)
		{
			Engine engine(game.Info);
			std::chrono::steady_clock::time_point start;
			engine.FrameObserver = [&](const FrameReport& report) {
				if (report.Frame == 1)
					start = std::chrono::steady_clock::now();
				else if (report.Frame == TimedFrames + 1)
				{
					state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
					engine.QuitRequested = true;
				}
			};
			engine.Run();
		}
		LauncherSettings::Get().RenderDevice.Type = previous;
		state.SetItemsProcessed(state.iterations() * TimedFrames);
	}
}

// Items are frames: items per second are frames per second.
BENCHMARK(HeadlessFrames)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelTickAlone)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoRoomWindowed)->ArgName("device")->Arg(0)->Arg(3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
