#include "Engine.h"

#include "HeadlessGameWindow.h"
#include "Launcher/LauncherSettings.h"
#include "Launcher/WidgetResources.h"
#include "Package/Package.h"
#include "PeerTiming.h"
#include "Render/RenderSubsystem.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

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

	// The processor time of the whole process so far, its own threads and the software device's alike.
	double ProcessCpuSeconds()
	{
		rusage usage = {};
		getrusage(RUSAGE_SELF, &usage);
		return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
	}

	// Whole frames of a demo game map as the player sees them, from the end of the first frame to the end of
	// the last, in a window of 1024 x 768: the processor time per frame (all threads) beside the frame rate,
	// and the game thread's frame split into its steps (ms per frame): the engine's tick (input, scripts,
	// level, camera, audio), the device's Lock, the scripts' canvas work and heads-up display, the scene
	// walk, building light maps, the drawing calls, the device's end of the frame (on Vulkan the wait for the
	// frame before, whose present ends once the rasteriser has drawn it, and the submission; on OpenGL the
	// resolve, which waits for the rasteriser, the present pass and the swap) and what is left for the loop.
	struct DemoFrames
	{
		explicit DemoFrames(bool arena)
		{
			options.Demo = true;
			options.Arena = arena;
			game = std::make_unique<MiniGame>(options);
			std::ofstream(game->Path("System/" + options.Game + ".ini"), std::ios::app)
				<< "\n[WinDrv.WindowsClient]\nWindowedViewportX=1024\nWindowedViewportY=768\n";
		}

		// The frame rate over the state's iterations.
		double Run(benchmark::State& state)
		{
			double cpuSeconds = 0, wallSeconds = 0;
			FrameTimes times;
			for (auto _ : state)
			{
				Engine engine(game->Info);
				std::chrono::steady_clock::time_point start;
				double cpuStart = 0;
				engine.FrameObserver = [&](const FrameReport& report) {
					if (report.Frame == 1)
					{
						start = std::chrono::steady_clock::now();
						cpuStart = ProcessCpuSeconds();
						engine.Render->Times.Clear();
						engine.Render->Times.Enabled = true;
					}
					else if (report.Frame == TimedFrames + 1)
					{
						double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
						state.SetIterationTime(seconds);
						wallSeconds += seconds;
						cpuSeconds += ProcessCpuSeconds() - cpuStart;
						times += engine.Render->Times;
						engine.Render->Times.Enabled = false;
						engine.QuitRequested = true;
					}
				};
				engine.Run();
			}
			double frames = double(state.iterations() * TimedFrames);
			state.SetItemsProcessed(state.iterations() * TimedFrames);
			state.counters["cpu_ms_per_frame"] = cpuSeconds * 1000 / frames;
			for (const FrameTimes::Step& step : FrameTimes::Steps)
				state.counters[std::string(step.Name) + "_ms"] = times.*step.Slot * 1000 / frames;
			// The loop's own share: the frame less its timed steps (travel checks, the clock, the observer).
			state.counters["other_ms"] = (wallSeconds - times.Sum()) * 1000 / frames;
			return wallSeconds > 0 ? frames / wallSeconds : 0;
		}

		HomeScope home;
		MiniGameOptions options;
		std::unique_ptr<MiniGame> game;
	};

	// A demo game map in the game's own window on the X server, on the render device of the first argument
	// (0 Vulkan, 3 OpenGL) with the multisampling of the second (the launcher's Antialias: 0 off, 2 four
	// samples, its default). On the software devices the frame rate follows the machine's load.
	void WindowedFrames(benchmark::State& state, bool arena)
	{
		XvfbServer::Shared();
		XPeerSession desktop;
		desktop.InternDesktopAtoms();
		WidgetResourcesScope resources("dark");
		DemoFrames frames(arena);
		GameWindow::WindowFactory = nullptr;
		RenderDeviceSettings previous = LauncherSettings::Get().RenderDevice;
		LauncherSettings::Get().RenderDevice.Type = int(state.range(0));
		LauncherSettings::Get().RenderDevice.Antialias = int(state.range(1));
		double framesPerSecond = frames.Run(state);
		LauncherSettings::Get().RenderDevice = previous;
		ReportFrameRate(state, framesPerSecond, 60);
	}

	// The game thread's part of the arena's frames alone: the same frames in a headless window on the null
	// device, so that the scene walk, the light maps and the tick are timed without the software device's
	// threads beside them.
	void DemoArenaHeadless(benchmark::State& state)
	{
		DemoFrames frames(true);
		GameWindow::WindowFactory = [](GameWindowHost* host) { return std::make_unique<HeadlessGameWindow>(host); };
		frames.Run(state);
		GameWindow::WindowFactory = nullptr;
	}

	// The demo's start map, a small lit room.
	void DemoRoomWindowed(benchmark::State& state)
	{
		WindowedFrames(state, false);
	}

	// A map of a real deathmatch map's size: 3,006 BSP nodes, 1,506 surfaces with light maps, 60 lights,
	// 100 meshes and 100 sprites (the demo's DemoArena).
	void DemoArenaWindowed(benchmark::State& state)
	{
		WindowedFrames(state, true);
	}
}

// Items are frames: items per second are frames per second.
BENCHMARK(HeadlessFrames)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelTickAlone)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoRoomWindowed)->ArgNames({ "device", "antialias" })->ArgsProduct({ { 0, 3 }, { 2, 0 } })->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoArenaHeadless)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoArenaWindowed)->ArgNames({ "device", "antialias" })->ArgsProduct({ { 0, 3 }, { 2, 0 } })->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
