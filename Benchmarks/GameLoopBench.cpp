#include "Engine.h"

#include "GameWindow.h"
#include "HeadlessGameWindow.h"
#include "Launcher/LauncherSettings.h"
#include "Launcher/WidgetResources.h"
#include "Package/Package.h"
#include "PeerTiming.h"
#include "Render/RenderSubsystem.h"
#include "RenderDevice/RenderDevice.h"
#include "RenderDevice/TextureMip.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/MiniGameEvents.h"
#include "Support/QuietGameWindowHost.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"
#include "UObject/Level/ULevel.h"
#include "UObject/World/ULevelInfo.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
			engine.Hooks.FrameObserver = [&](const FrameReport& report) {
				if (report.Frame == 1)
				{
					engine.Maps.CurrentLevel.LevelInfo->TimeDilation() = 1.0f;
					start = std::chrono::steady_clock::now();
				}
				else if (report.Frame == TimedFrames + 1)
				{
					state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
					engine.Session.QuitRequested = true;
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
		ULevel* level = engine.Maps.CurrentLevel.Level;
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

	// The windowed frames' size in pixels.
	constexpr int FrameWidth = 1920, FrameHeight = 1080;

	// The X server of the windowed rows: a private one whose screen holds a 1920 x 1080 window with room to
	// spare, so that the window is not fitted to a smaller screen; DISPLAY names it from the first call on.
	void UseLargeXServer()
	{
		static std::unique_ptr<XvfbServer> server;
		if (server)
			return;
		server = std::make_unique<XvfbServer>(std::vector<std::string>{ "-screen", "0", "2560x1600x24" });
		setenv("DISPLAY", server->Display().c_str(), 1);
	}

	// The launcher's render settings for one row: the device of the first argument (0 Vulkan, 3 OpenGL) and
	// the antialiasing of the second (-1 the launcher's default, else the user's choice: 0 off, 2 four
	// samples); the settings before are put back at the end of the row.
	class RowRenderSettings
	{
	public:
		explicit RowRenderSettings(const benchmark::State& state) : Previous(LauncherSettings::Get().RenderDevice)
		{
			RenderDeviceSettings settings;
			settings.Type = int(state.range(0));
			if (state.range(1) >= 0)
				settings.ChooseAntialias(int(state.range(1)));
			LauncherSettings::Get().RenderDevice = settings;
		}
		~RowRenderSettings() { LauncherSettings::Get().RenderDevice = Previous; }

	private:
		RenderDeviceSettings Previous;
	};

	// Frame times over a run of frames: wall clock and processor time of all threads.
	struct FrameRun
	{
		double WallSeconds = 0;
		double CpuSeconds = 0;
		double Frames = 0;
		int Width = 0, Height = 0;

		double WallMs() const { return Frames > 0 ? WallSeconds * 1000 / Frames : 0; }
		double CpuMs() const { return Frames > 0 ? CpuSeconds * 1000 / Frames : 0; }
	};

	// The least fragment work a lit screen needs: one quad over the whole game window, with a texture and a
	// light map, drawn and shown by the window's own render device frame after frame (the device and its
	// settings as the game's frames have them).
	FrameRun FullScreenQuadFrames(int frames)
	{
		QuietGameWindowHost host;
		std::unique_ptr<GameWindow> window = GameWindow::Create(&host);
		double scale = window->GetDpiScale();
		window->SetFrameGeometry(Rect(0.0, 0.0, FrameWidth / scale, FrameHeight / scale));
		window->ShowNormal();
		RenderDevice* device = window->GetRenderDevice();

		// A 64 x 64 texture of a brick's colours and a 16 x 16 light map of 32 units a texel, as the demo room
		// has them.
		TextureMip texels, lights;
		texels.USize = texels.VSize = 64;
		for (int i = 0; i < 64 * 64; i++)
		{
			uint8_t shade = uint8_t(96 + (i * 37) % 64);
			for (uint8_t channel : { uint8_t(shade / 2), uint8_t(shade / 2), shade, uint8_t(255) })
				texels.Data.push_back(channel);
		}
		lights.USize = lights.VSize = 16;
		std::vector<float> lightValues;
		for (int i = 0; i < 16 * 16; i++)
			lightValues.insert(lightValues.end(), { 0.2f + float(i % 16) / 20.0f, 0.3f + float(i / 16) / 24.0f, 0.5f, 1.0f });
		lights.Data.resize(lightValues.size() * sizeof(float));
		std::memcpy(lights.Data.data(), lightValues.data(), lights.Data.size());
		TextureInfo texture, lightMap;
		texture.CacheID = 1 << 8;
		texture.Format = TextureFormat::BGRA8;
		texture.USize = texture.VSize = 64;
		texture.NumMips = 1;
		texture.Mips = &texels;
		lightMap.CacheID = 2 << 8 | 1;
		lightMap.Format = TextureFormat::RGBA32F;
		lightMap.USize = lightMap.VSize = 16;
		lightMap.UScale = lightMap.VScale = 32.0f;
		lightMap.NumMips = 1;
		lightMap.Mips = &lights;
		SurfaceInfo surface;
		surface.Texture = &texture;
		surface.LightMap = &lightMap;
		// A square at depth 100 in view space, wider than a view of 90 degrees at any aspect up to 3:2.
		vec3 corners[4] = { vec3(-150, -150, 100), vec3(150, -150, 100), vec3(150, 150, 100), vec3(-150, 150, 100) };
		SurfaceFacet facet;
		facet.MapCoords.XAxis = vec3(1, 0, 0);
		facet.MapCoords.YAxis = vec3(0, 1, 0);
		facet.Points = corners;
		facet.NumPoints = 4;

		FrameRun run;
		auto drawFrame = [&] {
			window->ProcessEvents();
			SceneFrame frame;
			frame.XL = run.Width = window->GetPixelWidth();
			frame.YL = run.Height = window->GetPixelHeight();
			frame.FX = float(frame.XL);
			frame.FY = float(frame.YL);
			frame.FX2 = frame.FX * 0.5f;
			frame.FY2 = frame.FY * 0.5f;
			device->Lock(vec4(0.5f, 0.5f, 0.5f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.0f), nullptr, nullptr);
			device->SetSceneFrame(&frame);
			device->DrawComplexSurface(&surface, &facet);
			device->Unlock(true);
		};
		// The first frames upload the textures and meet the window's mapping.
		for (int i = 0; i < 10; i++)
			drawFrame();
		auto start = std::chrono::steady_clock::now();
		double cpuStart = ProcessCpuSeconds();
		for (int i = 0; i < frames; i++)
			drawFrame();
		run.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		run.CpuSeconds = ProcessCpuSeconds() - cpuStart;
		run.Frames = frames;
		return run;
	}

	// Whole frames of a demo game map as the player sees them, from the end of the first frame to the end of
	// the last, in a window of 1920 x 1080: the processor time per frame (all threads) beside the frame rate,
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
			std::ofstream(game->Path("System/" + options.Game + ".ini"), std::ios::app) << "\n[WinDrv.WindowsClient]\nWindowedViewportX="
				<< FrameWidth << "\nWindowedViewportY=" << FrameHeight << "\n";
		}

		// The frames over the state's iterations.
		FrameRun Run(benchmark::State& state)
		{
			FrameRun run;
			FrameTimes times;
			for (auto _ : state)
			{
				Engine engine(game->Info);
				std::chrono::steady_clock::time_point start;
				double cpuStart = 0;
				engine.Hooks.FrameObserver = [&](const FrameReport& report) {
					if (report.Frame == 1)
					{
						start = std::chrono::steady_clock::now();
						cpuStart = ProcessCpuSeconds();
						engine.Render()->Times.Clear();
						engine.Render()->Times.Enabled = true;
					}
					else if (report.Frame == TimedFrames + 1)
					{
						double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
						state.SetIterationTime(seconds);
						run.WallSeconds += seconds;
						run.CpuSeconds += ProcessCpuSeconds() - cpuStart;
						times += engine.Render()->Times;
						engine.Render()->Times.Enabled = false;
						if (engine.Window())
						{
							run.Width = engine.Window()->GetPixelWidth();
							run.Height = engine.Window()->GetPixelHeight();
						}
						engine.Session.QuitRequested = true;
					}
				};
				engine.Run();
			}
			run.Frames = double(state.iterations() * TimedFrames);
			state.SetItemsProcessed(state.iterations() * TimedFrames);
			state.counters["cpu_ms_per_frame"] = run.CpuMs();
			for (const FrameTimes::Step& step : FrameTimes::Steps)
				state.counters[std::string(step.Name) + "_ms"] = times.*step.Slot * 1000 / run.Frames;
			// The loop's own share: the frame less its timed steps (travel checks, the clock, the observer).
			state.counters["other_ms"] = (run.WallSeconds - times.Sum()) * 1000 / run.Frames;
			return run;
		}

		HomeScope home;
		MiniGameOptions options;
		std::unique_ptr<MiniGame> game;
	};

	// A demo game map in the game's own window on the X server, on the render device and antialiasing of
	// the row (RowRenderSettings), beside the full-screen quad on the same device and settings in the same
	// run: the frame rate with its goal of 60, and the frame time over the quad's with its goal of 2.5. On
	// the software devices the frame rate follows the machine's load; the ratio much less.
	void WindowedFrames(benchmark::State& state, bool arena)
	{
		UseLargeXServer();
		XPeerSession desktop;
		desktop.InternDesktopAtoms();
		WidgetResourcesScope resources("dark");
		DemoFrames frames(arena);
		GameWindow::WindowFactory = nullptr;
		RowRenderSettings settings(state);
		FrameRun quad = FullScreenQuadFrames(TimedFrames);
		FrameRun run = frames.Run(state);
		state.counters["width"] = run.Width;
		state.counters["height"] = run.Height;
		state.counters["quad_cpu_ms_per_frame"] = quad.CpuMs();
		ReportFrameRate(state, run.Frames / run.WallSeconds, 60);
		ReportBesidePeer(state, run.WallMs() / 1000, quad.WallMs() / 1000, "full-screen quad", 2.5);
	}

	// The full-screen quad alone (FullScreenQuadFrames), on the device and antialiasing of the row.
	void FullScreenQuadWindowed(benchmark::State& state)
	{
		UseLargeXServer();
		XPeerSession desktop;
		desktop.InternDesktopAtoms();
		WidgetResourcesScope resources("dark");
		HomeScope home;
		GameWindow::WindowFactory = nullptr;
		RowRenderSettings settings(state);
		FrameRun run;
		for (auto _ : state)
		{
			FrameRun turn = FullScreenQuadFrames(TimedFrames);
			state.SetIterationTime(turn.WallSeconds);
			run.WallSeconds += turn.WallSeconds;
			run.CpuSeconds += turn.CpuSeconds;
			run.Frames += turn.Frames;
			run.Width = turn.Width;
			run.Height = turn.Height;
		}
		state.SetItemsProcessed(state.iterations() * TimedFrames);
		state.counters["cpu_ms_per_frame"] = run.CpuMs();
		state.counters["width"] = run.Width;
		state.counters["height"] = run.Height;
		ReportFrameRate(state, run.Frames / run.WallSeconds, 60);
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
// Windowed rows: device 0 Vulkan, 3 OpenGL; antialias -1 the launcher's default, 2 four samples, 0 off.
BENCHMARK(FullScreenQuadWindowed)->ArgNames({ "device", "antialias" })->ArgsProduct({ { 0, 3 }, { -1, 2, 0 } })->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoRoomWindowed)->ArgNames({ "device", "antialias" })->ArgsProduct({ { 0, 3 }, { -1, 2, 0 } })->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoArenaHeadless)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoArenaWindowed)->ArgNames({ "device", "antialias" })->ArgsProduct({ { 0, 3 }, { -1, 2, 0 } })->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
