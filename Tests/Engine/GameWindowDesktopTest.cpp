#include "Launcher/ResourceArchive.h"
#include "Launcher/WidgetResources.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/QuietGameWindowHost.h"
#include "Support/XPeerSession.h"
#include "Support/XvfbServer.h"
#include "ToolkitGameWindow.h"
#include "Utils/Logger.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Window/DisplayBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// The game in its own window on a private X server of 1920 x 1080 pixels (Xvfb reports 100 dpi, so the
// toolkit's screen units are not its pixels), run through the probe as the acceptance runs it.
namespace
{
	class GameWindowDesktopTest : public testing::Test
	{
	protected:
		static void SetUpTestSuite() { Server = std::make_unique<XvfbServer>(std::vector<std::string>{ "-screen", "0", "1920x1080x24" }); }
		static void TearDownTestSuite() { Server.reset(); }

		static ProbeResult Run(const std::vector<std::string>& args) { return RunProbeOnDisplay(VE_PROBE_PATH, Server->Display(), args); }

		static std::unique_ptr<XvfbServer> Server;
	};

	std::unique_ptr<XvfbServer> GameWindowDesktopTest::Server;

	// A game with the room map, its windowed size set in the game's own client section (read on the
	// first run), and the launcher's render device type in the settings file of HOME, with four samples
	// chosen (on these processor devices the default has none).
	struct DesktopGame
	{
		explicit DesktopGame(int renderType = 0, int windowedWidth = 1920, int windowedHeight = 1080, const MiniGameOptions& options = Options())
			: Game(options)
		{
			std::filesystem::path settings = Home.Folder.Root / ".config" / "VeltrinEngine" / "Settings.json";
			std::filesystem::create_directories(settings.parent_path());
			std::ofstream(settings) << "{ \"RenderDevice\": { \"Type\": " << renderType << ", \"Antialias\": \"MSAA4x\" } }\n";
			std::ofstream(Game.Path("System/" + Game.Options.Game + ".ini"), std::ios::app)
				<< "\n[WinDrv.WindowsClient]\nWindowedViewportX=" << windowedWidth << "\nWindowedViewportY=" << windowedHeight << "\n";
		}

		static MiniGameOptions Options()
		{
			MiniGameOptions options;
			options.Maps = true;
			options.RoomMap = true;
			return options;
		}

		HomeScope Home;
		MiniGame Game;
	};

	std::vector<std::string> Starting(const std::string& out, const std::string& prefix)
	{
		std::vector<std::string> lines;
		for (const std::string& line : OutputLines(out))
		{
			if (line.rfind(prefix, 0) == 0)
				lines.push_back(line);
		}
		return lines;
	}

	// The console's answers ("found F result R") of an engine-console run, results only.
	std::vector<std::string> Results(const std::string& out)
	{
		std::vector<std::string> results;
		for (const std::string& line : Starting(out, "found "))
			results.push_back(line.substr(line.find(" result ") + 8));
		return results;
	}
}

TEST_F(GameWindowDesktopTest, TheGameShowsInItsTitledWindowOnBothDevicesAndItsLastFrameIsSaved)
{
	struct Case
	{
		int Type;
		const char* Picture;
	};
	for (const Case& c : { Case{ 3, "GameWindowDesktopTest-opengl.png" }, Case{ 0, "GameWindowDesktopTest-vulkan.png" } })
	{
		SCOPED_TRACE(c.Picture);
		DesktopGame game(c.Type);
		std::string picture = (std::filesystem::current_path() / c.Picture).string();
		std::filesystem::remove(picture);
		ProbeResult result = Run(game.Game.ProbeArgs("engine-run", { "--title", "Unreal Tournament", "--version-text", "436", "--frames", "3",
			"--window", "--screenshot", picture }));
		ASSERT_EQ(result.ExitCode, 0) << result.Err << result.Out;
		EXPECT_EQ(Starting(result.Out, "window "), (std::vector<std::string>{ "window title Unreal Tournament (v436) - Veltrin Engine",
			"window icons 16 24 32 48 64 128 256", "window pixels 1920 1080" }));
		EXPECT_EQ(Starting(result.Out, "frame ").size(), 3u);

		PngReferenceResult png = DecodePngWithLibpng(ReadFileBytes(picture));
		ASSERT_TRUE(png.Ok) << png.Error;
		EXPECT_EQ(png.Width, 1920u);
		EXPECT_EQ(png.Height, 1080u);
	}
}

TEST_F(GameWindowDesktopTest, TheDemoRoomIsDrawnLitAndTexturedOnBothDevices)
{
	MiniGameOptions demo;
	demo.Demo = true;
	for (int type : { 0, 3 })
	{
		std::string device = type == 0 ? "vulkan" : "opengl";
		SCOPED_TRACE(device);
		DesktopGame game(type, 1024, 768, demo);
		std::string picture = (std::filesystem::current_path() / ("GameWindowDesktopTest-demo-" + device + ".png")).string();
		std::filesystem::remove(picture);
		ProbeResult result = Run(game.Game.ProbeArgs("engine-run", { "--frames", "120", "--window", "--screenshot", picture, "--show", "FovAngle",
			"--show", "CollisionHeight" }));
		ASSERT_EQ(result.ExitCode, 0) << result.Err << result.Out;
		// The scripts run without an error, and the player has a person's defaults.
		EXPECT_EQ(result.Out.find("Script error"), std::string::npos) << result.Out;
		EXPECT_EQ(result.Out.find("Accessed None"), std::string::npos) << result.Out;
		EXPECT_EQ(Starting(result.Out, "frame ").size(), 120u);
		std::vector<std::string> fov = Starting(result.Out, "FovAngle ");
		ASSERT_FALSE(fov.empty());
		EXPECT_EQ(fov.back().substr(0, 11), "FovAngle 90") << fov.back();
		EXPECT_EQ(Starting(result.Out, "CollisionHeight ").back().substr(0, 18), "CollisionHeight 39");

		PngReferenceResult png = DecodePngWithLibpng(ReadFileBytes(picture));
		ASSERT_TRUE(png.Ok) << png.Error;
		ASSERT_EQ(png.Width, 1024u);
		ASSERT_EQ(png.Height, 768u);
		// Most of the window is the room, not the clear colour (black); the wall texture shows as red bricks
		// (red more than twice and a half the green, whatever the light's tint) and the grey mortar between
		// them (about a sixth of the texture's texels), not as one colour.
		size_t drawn = 0, brick = 0, mortar = 0;
		for (size_t i = 0; i < size_t(png.Width) * png.Height; i++)
		{
			int r = png.Rgba[i * 4], g = png.Rgba[i * 4 + 1], b = png.Rgba[i * 4 + 2];
			if (r + g + b > 24)
				drawn++;
			if (r > 40 && r * 2 > g * 5)
				brick++;
			else if (r > 16)
				mortar++;
		}
		size_t all = size_t(png.Width) * png.Height;
		EXPECT_GE(drawn * 3, all) << drawn;
		EXPECT_GE(brick * 2, all) << brick;
		EXPECT_GE(mortar * 20, all) << mortar;
		EXPECT_LE(mortar * 3, all) << mortar;
	}
}

namespace
{
	// The mean colour of a rectangle of a picture, and its luminance.
	struct MeanColor
	{
		double R = 0.0, G = 0.0, B = 0.0;
		double Luminance() const { return 0.299 * R + 0.587 * G + 0.114 * B; }
	};

	MeanColor Mean(const PngReferenceResult& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
	{
		MeanColor mean;
		for (uint32_t y = y0; y < y1; y++)
		{
			for (uint32_t x = x0; x < x1; x++)
			{
				const uint8_t* p = &png.Rgba[(size_t(y) * png.Width + x) * 4];
				mean.R += p[0];
				mean.G += p[1];
				mean.B += p[2];
			}
		}
		double count = double(x1 - x0) * double(y1 - y0);
		mean.R /= count;
		mean.G /= count;
		mean.B /= count;
		return mean;
	}
}

// The demo room at 1024 x 768 after 0.5, 2 and 4 seconds of game time (the lamp's hue then magenta, orange and
// blue again): the ceiling light's pool stands out on the ceiling ahead, and the lamp's light changes the
// floor and the ceiling near it with its hue, while the floor far from it keeps its colour.
TEST_F(GameWindowDesktopTest, TheDemoRoomShowsItsCeilingLightAndTheLampOnFloorAndCeiling)
{
	MiniGameOptions demo;
	demo.Demo = true;
	for (int type : { 0, 3 })
	{
		std::string device = type == 0 ? "vulkan" : "opengl";
		SCOPED_TRACE(device);
		DesktopGame game(type, 1024, 768, demo);
		std::vector<std::string> args = { "--frames", "200", "--step-ms", "20", "--window" };
		std::vector<std::string> pictures;
		for (const auto& [frame, seconds] : { std::pair{ 25, "0.5s" }, std::pair{ 100, "2s" }, std::pair{ 200, "4s" } })
		{
			pictures.push_back((std::filesystem::current_path() / ("GameWindowDesktopTest-demo-" + device + "-" + seconds + ".png")).string());
			std::filesystem::remove(pictures.back());
			args.insert(args.end(), { "--screenshot-at", std::to_string(frame), pictures.back() });
		}
		ProbeResult result = Run(game.Game.ProbeArgs("engine-run", args));
		ASSERT_EQ(result.ExitCode, 0) << result.Err << result.Out;
		std::vector<PngReferenceResult> png;
		for (const std::string& picture : pictures)
		{
			png.push_back(DecodePngWithLibpng(ReadFileBytes(picture)));
			ASSERT_TRUE(png.back().Ok) << picture << ": " << png.back().Error;
			ASSERT_EQ(png.back().Width, 1024u);
		}

		// The ceiling, between the side walls and above the far wall: its brightest 32 x 16 block is the light's
		// pool straight ahead (the light is 1,536 units ahead and 64 under the ceiling: about (512, 150)), far
		// brighter than the ceiling as a whole.
		MeanColor ceiling = Mean(png[1], 300, 0, 732, 160);
		uint32_t bestX = 0, bestY = 0;
		double best = 0.0;
		for (uint32_t y = 0; y + 16 <= 160; y += 8)
		{
			for (uint32_t x = 300; x + 32 <= 732; x += 16)
			{
				double luminance = Mean(png[1], x, y, x + 32, y + 16).Luminance();
				if (luminance > best)
				{
					best = luminance;
					bestX = x + 16;
					bestY = y + 8;
				}
			}
		}
		EXPECT_NEAR(double(bestX), 512.0, 48.0);
		EXPECT_NEAR(double(bestY), 150.0, 32.0);
		EXPECT_GE(best, 2.0 * ceiling.Luminance()) << best << " " << ceiling.Luminance();

		// The floor under the lamp (far on the right, at the foot of the west wall) and the ceiling above it:
		// from magenta to orange the green rises and the blue falls, and back towards blue the blue rises.
		struct Patch
		{
			const char* Name;
			uint32_t X0, Y0, X1, Y1;
		};
		for (const Patch& patch : { Patch{ "floor", 780, 402, 1000, 430 }, Patch{ "ceiling", 800, 0, 1000, 60 } })
		{
			SCOPED_TRACE(patch.Name);
			MeanColor magenta = Mean(png[0], patch.X0, patch.Y0, patch.X1, patch.Y1);
			MeanColor orange = Mean(png[1], patch.X0, patch.Y0, patch.X1, patch.Y1);
			MeanColor blue = Mean(png[2], patch.X0, patch.Y0, patch.X1, patch.Y1);
			EXPECT_GE(orange.G - magenta.G, 3.0);
			EXPECT_GE(magenta.B - orange.B, 3.0);
			EXPECT_GE(blue.B - orange.B, 3.0);
		}
		// The floor on the far side of the room keeps its colour.
		MeanColor before = Mean(png[0], 20, 402, 200, 430), after = Mean(png[1], 20, 402, 200, 430);
		EXPECT_NEAR(after.R, before.R, 1.0);
		EXPECT_NEAR(after.G, before.G, 1.0);
		EXPECT_NEAR(after.B, before.B, 1.0);
	}
}

// The benchmarks' map of a real deathmatch map's size holds what it says (3,006 nodes, 1,506 surfaces each
// with a light map, the 262 actors: level info, start, 60 lights, 100 statues, 100 sprites) and is drawn as a
// lit arena: the floor and ceiling everywhere around the boxes, and the boxes' warm, cool and green textures.
TEST_F(GameWindowDesktopTest, TheDemoArenaHasARealMapsSizeAndIsDrawnOnBothDevices)
{
	MiniGameOptions arena;
	arena.Demo = true;
	arena.Arena = true;
	{
		MiniGame game(arena);
		ProbeResult dump = Run({ "resource-dump", "--root", game.Root.string(), "--game", arena.Game, "--engine", "436", "--build", "436",
			game.Path("Maps"), "DemoArena" });
		ASSERT_EQ(dump.ExitCode, 0) << dump.Err;
		for (const char* line : { "Nodes 3006", "Surfaces 1506", "LightMaps 1506", "Triangles 224", "Actors 262" })
			EXPECT_NE(("\n" + dump.Out).find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << dump.Out;
	}
	for (int type : { 0, 3 })
	{
		std::string device = type == 0 ? "vulkan" : "opengl";
		SCOPED_TRACE(device);
		DesktopGame game(type, 1024, 768, arena);
		std::string picture = (std::filesystem::current_path() / ("GameWindowDesktopTest-arena-" + device + ".png")).string();
		std::filesystem::remove(picture);
		ProbeResult result = Run(game.Game.ProbeArgs("engine-run", { "--frames", "10", "--window", "--screenshot", picture }));
		ASSERT_EQ(result.ExitCode, 0) << result.Err << result.Out;
		EXPECT_EQ(result.Out.find("Script error"), std::string::npos) << result.Out;
		PngReferenceResult png = DecodePngWithLibpng(ReadFileBytes(picture));
		ASSERT_TRUE(png.Ok) << png.Error;
		ASSERT_EQ(png.Width, 1024u);
		size_t all = size_t(png.Width) * png.Height, drawn = 0, warm = 0, cool = 0, green = 0;
		for (size_t i = 0; i < all; i++)
		{
			int r = png.Rgba[i * 4], g = png.Rgba[i * 4 + 1], b = png.Rgba[i * 4 + 2];
			drawn += r + g + b > 24;
			warm += r > 60 && r > g + 30 && r > b + 30;
			cool += b > 60 && b > r + 20;
			green += g > 60 && g > r + 20 && g > b + 20;
		}
		EXPECT_GE(drawn * 10, all * 9) << drawn;
		EXPECT_GE(warm * 100, all) << warm;
		EXPECT_GE(cool * 100, all) << cool;
		EXPECT_GE(green * 100, all) << green;
	}
}

// The demo room's map package cut short in place while the map plays, and every texture uploaded again
// from its bytes (as a texture first drawn then would be): the game goes on to its last frame on both
// devices, the wall drawn as the white fallback, and the log names the package once. (Before, a read of
// the lost pages ended the game with a bus error.)
TEST_F(GameWindowDesktopTest, AMapPackageCutShortWhileItPlaysLeavesTheGameRunning)
{
	MiniGameOptions demo;
	demo.Demo = true;
	for (int type : { 0, 3 })
	{
		std::string device = type == 0 ? "vulkan" : "opengl";
		SCOPED_TRACE(device);
		DesktopGame game(type, 640, 480, demo);
		std::string map = game.Game.Path("Maps/DemoRoom.unr");
		ProbeResult result = Run(game.Game.ProbeArgs("engine-run", { "--frames", "8", "--window", "--cut-at", "3", "--cut-file", map }));
		ASSERT_EQ(result.ExitCode, 0) << result.Err << result.Out;
		EXPECT_EQ(Starting(result.Out, "cut ").size(), 1u) << result.Out;
		EXPECT_EQ(Starting(result.Out, "frame ").size(), 8u) << result.Out;
		std::vector<std::string> cut = Starting(result.Out, "log: Package file " + map + " was cut short while in use");
		EXPECT_EQ(cut.size(), 1u) << result.Out;
	}
}

TEST_F(GameWindowDesktopTest, OnlyVulkanAndOpenGLOpenAWindow)
{
	for (int type : { 1, 2 })
	{
		SCOPED_TRACE(type);
		DesktopGame game(type);
		ProbeResult result = Run(game.Game.ProbeArgs("engine-run", { "--frames", "3", "--window" }));
		EXPECT_EQ(result.ExitCode, 1);
		EXPECT_NE(result.Err.find("Render API not available on this platform"), std::string::npos) << result.Err;
		EXPECT_TRUE(Starting(result.Out, "frame ").empty());
	}
}

TEST_F(GameWindowDesktopTest, SetresAndTogglefullscreenSizeTheWindowInPixels)
{
	DesktopGame game(3, 1024, 768);
	ProbeResult result = Run(game.Game.ProbeArgs("engine-console", { "--window", "getres", "getcurrentres", "setres 800x600", "getcurrentres",
		"setres 639x480", "getcurrentres", "setres 1024*768", "getcurrentres", "togglefullscreen", "getcurrentres", "setres 1280x720",
		"getcurrentres", "togglefullscreen", "getcurrentres" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// The screen's pixels, though the toolkit measures that screen as 1843 x 1037 units; fullscreen the
	// window fills the screen and setres snaps to it; the way back restores the windowed size.
	EXPECT_EQ(Results(result.Out), (std::vector<std::string>{ "1920x1080", "1024x768", "", "800x600", "", "800x600", "", "800x600", "",
		"1920x1080", "", "1920x1080", "", "1024x768" }));
}

TEST_F(GameWindowDesktopTest, ASizeTheDeviceCannotDrawIsRefusedInOneLineAndTheGameRunsOn)
{
	for (int type : { 0, 3 })
	{
		SCOPED_TRACE(type == 0 ? "vulkan" : "opengl");
		DesktopGame game(type, 800, 600);
		ProbeResult result = Run(game.Game.ProbeArgs("engine-run", { "--frames", "8", "--window", "--console", "setres 100000x100000",
			"--console", "getcurrentres" }));
		ASSERT_EQ(result.ExitCode, 0) << result.Err << result.Out;
		std::vector<std::string> refused = Starting(result.Out, "log: Resolution 100000x100000 refused: the render device draws at most ");
		ASSERT_EQ(refused.size(), 1u) << result.Out;
		EXPECT_TRUE(Starting(result.Out, "log: Could not resize scene buffers").empty()) << result.Out;
		EXPECT_EQ(Starting(result.Out, "console getcurrentres "), (std::vector<std::string>{ "console getcurrentres result 800x600" }));
		EXPECT_EQ(Starting(result.Out, "frame ").size(), 8u);
		EXPECT_EQ(Starting(result.Out, "log: Saving configurations...").size(), 1u);
	}
}

TEST_F(GameWindowDesktopTest, AtTwiceTheDpiScaleTheClientAreaStillHasTheConfiguredPixels)
{
	// Its own server: the scale comes from the Xft.dpi resource that every new client reads.
	XvfbServer server({ "-screen", "0", "1920x1080x24" });
	{
		const char* old = std::getenv("DISPLAY");
		std::string saved = old ? old : "";
		setenv("DISPLAY", server.Display().c_str(), 1);
		XPeerSession peer;
		peer.SetResources("Xft.dpi:\t192\n");
		if (old)
			setenv("DISPLAY", saved.c_str(), 1);
		else
			unsetenv("DISPLAY");
	}
	DesktopGame game(3, 1024, 768);
	ProbeResult result = RunProbeOnDisplay(VE_PROBE_PATH, server.Display(),
		game.Game.ProbeArgs("engine-console", { "--window", "getcurrentres", "setres 800x600", "getcurrentres", "togglefullscreen", "getcurrentres",
			"togglefullscreen", "getcurrentres" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(Results(result.Out), (std::vector<std::string>{ "1024x768", "", "800x600", "", "1920x1080", "", "1024x768" }));
}

TEST_F(GameWindowDesktopTest, TheCloseButtonEndsTheGameAndMouseLookMovesTheAxis)
{
	DesktopGame game(3, 800, 600);
	ProbeResult result = Run(game.Game.ProbeArgs("engine-run", { "--frames", "50", "--window", "--close-at", "7", "--ini",
		"MouseX=Axis aMouseX Speed=6.0", "--move-pointer", "5,0", "--show", "aMouseX" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	std::vector<std::string> lines = OutputLines(result.Out);
	std::vector<std::string> frames = Starting(result.Out, "frame ");
	ASSERT_EQ(frames.size(), 7u);
	auto last = std::find(lines.begin(), lines.end(), frames.back());
	std::vector<std::string> after;
	for (auto it = last + 1; it != lines.end(); ++it)
	{
		if (it->rfind("log: ", 0) == 0)
			after.push_back(*it);
	}
	ASSERT_GE(after.size(), 3u);
	EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 3),
		(std::vector<std::string>{ "log: Shutting down...", "log: Saving configurations...", "log: Closing window..." }));

	// The motion comes after frame 5: the axis is still before it and moves in frame 6 alone.
	std::vector<std::string> axis = Starting(result.Out, "aMouseX ");
	ASSERT_EQ(axis.size(), 7u);
	for (size_t frame = 1; frame <= 7; frame++)
	{
		SCOPED_TRACE(frame);
		float value = std::stof(axis[frame - 1].substr(8));
		if (frame == 6)
			EXPECT_GT(value, 0.0f);
		else
			EXPECT_EQ(value, 0.0f);
	}
}

TEST_F(GameWindowDesktopTest, AnIconThatCannotBeLoadedIsLoggedAndTheWindowOpensWithoutIt)
{
	// In this process: the server of the test program, which outlives the toolkit's connection.
	XvfbServer::Shared();
	HomeScope home;
	WidgetResourcesScope resources("dark");
	DisplayBackend::Set(DisplayBackend::TryCreateX11());
	// The archive's icons, but 48 is missing and 64 is no picture.
	std::unique_ptr<ArchiveResourceLoader> archive = ArchiveResourceLoader::FromSearch();
	auto loader = std::make_unique<MemoryResourceLoader>();
	for (int size : { 16, 24, 32, 128, 256 })
	{
		std::string name = "veltrin-engine-icon-" + std::to_string(size) + ".png";
		loader->AddResource(name, archive->ReadAllBytes(name));
	}
	loader->AddResource("veltrin-engine-icon-64.png", { 'n', 'o', 't', ' ', 'p', 'n', 'g' });
	ResourceLoader::Set(std::move(loader));

	QuietGameWindowHost host;
	size_t from = Logger::Get().Lines.size();
	ToolkitGameWindow window(&host, RenderAPI::OpenGL);
	std::vector<int> sizes;
	for (const std::shared_ptr<Image>& icon : window.GetWindowIcon())
		sizes.push_back(icon->GetWidth());
	EXPECT_EQ(sizes, (std::vector<int>{ 16, 24, 32, 128, 256 }));
	std::vector<std::string> logged;
	for (size_t i = from; i < Logger::Get().Lines.size(); i++)
	{
		// The device's own start-up line is not about the icons.
		if (!Logger::Get().Lines[i].Text.starts_with("OpenGL device: "))
			logged.push_back(Logger::Get().Lines[i].Text);
	}
	ASSERT_EQ(logged.size(), 2u);
	EXPECT_EQ(logged[0].rfind("Could not load the window icon veltrin-engine-icon-48.png: ", 0), 0u) << logged[0];
	EXPECT_EQ(logged[1], "Could not load the window icon veltrin-engine-icon-64.png: Could not decode PNG file");
	EXPECT_NE(window.GetRenderDevice(), nullptr);
}
