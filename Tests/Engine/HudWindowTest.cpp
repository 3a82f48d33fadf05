#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
	// A pixel of a saved frame and the colour it must have.
	struct Spot
	{
		uint32_t X, Y;
		uint32_t Rgb;
	};

	void ExpectSpots(const std::string& picture, const std::vector<Spot>& spots)
	{
		PngReferenceResult png = DecodePngWithLibpng(ReadFileBytes(picture));
		ASSERT_TRUE(png.Ok) << png.Error;
		for (const Spot& s : spots)
		{
			SCOPED_TRACE(std::to_string(s.X) + "," + std::to_string(s.Y));
			const uint8_t* p = &png.Rgba[(size_t(s.Y) * png.Width + s.X) * 4];
			EXPECT_EQ((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2], s.Rgb);
		}
	}
}

// The mini game's HUD in the game's own window on a private X server: the icon and the text line the HUD
// script draws through the canvas stand where it put them in the saved frame.
TEST(HudWindow, TheHudsIconAndTextStandInPlaceInTheWindow)
{
	XvfbServer server({ "-screen", "0", "1920x1080x24" });
	HomeScope home;
	// Four samples chosen: on these processor devices the default has none.
	std::filesystem::create_directories(home.Folder.Root / ".config" / "VeltrinEngine");
	WriteTestFile((home.Folder.Root / ".config" / "VeltrinEngine" / "Settings.json").string(), R"({"RenderDevice":{"Antialias":"MSAA4x"}})");
	MiniGameOptions options;
	options.Maps = true;
	MiniGame game(options);
	std::string picture = (std::filesystem::current_path() / "HudWindowTest.png").string();
	std::filesystem::remove(picture);
	ProbeResult result = RunProbeOnDisplay(VE_PROBE_PATH, server.Display(),
		game.ProbeArgs("engine-run", { "--url", "Floor?HUD=MiniGame.MiniHUD", "--frames", "3", "--window", "--screenshot", picture }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err << result.Out;

	// The 32 x 32 icon at (16, 16): a 16-texel red square in a green frame two texels wide; the glyphs from
	// (56, 28) are 6 x 7 white blocks in 8-pixel cells, the space an empty cell; around them the scene.
	ExpectSpots(picture, { { 32, 32, 0xFF0000 }, { 17, 17, 0x00FF00 }, { 46, 30, 0x00FF00 }, { 58, 31, 0xFFFFFF }, { 63, 31, 0x000000 },
		{ 98, 33, 0xFFFFFF }, { 107, 31, 0x000000 }, { 130, 31, 0xFFFFFF }, { 58, 36, 0x000000 }, { 200, 31, 0x000000 } });
}

// A travel to a map that cannot be entered, from the HUD's map: the notice stands over the HUD at the top
// left, white text on a black band, on both devices.
TEST(HudWindow, AFailedTravelsNoticeStandsOverTheHudOnBothDevices)
{
	XvfbServer server({ "-screen", "0", "1024x768x24" });
	for (int type : { 0, 3 })
	{
		std::string device = type == 0 ? "vulkan" : "opengl";
		SCOPED_TRACE(device);
		HomeScope home;
		std::filesystem::create_directories(home.Folder.Root / ".config" / "VeltrinEngine");
		WriteTestFile((home.Folder.Root / ".config" / "VeltrinEngine" / "Settings.json").string(),
			R"({"RenderDevice":{"Type":)" + std::to_string(type) + "}}");
		MiniGameOptions options;
		options.Maps = true;
		MiniGame game(options);
		std::string map = ReadTestFile(game.Path("Maps/Test2.unr"));
		WriteTestFile(game.Path("Maps/Broken.unr"), map.substr(0, map.size() / 2));
		std::string picture = (std::filesystem::current_path() / ("HudWindowTest-notice-" + device + ".png")).string();
		std::filesystem::remove(picture);
		ProbeResult result = RunProbeOnDisplay(VE_PROBE_PATH, server.Display(),
			game.ProbeArgs("engine-run", { "--url", "Floor?HUD=MiniGame.MiniHUD", "--frames", "3", "--travel", "Broken", "--window", "--screenshot", picture }));
		ASSERT_EQ(result.ExitCode, 0) << result.Err << result.Out;
		EXPECT_NE(result.Out.find("log: Could not enter Broken: "), std::string::npos) << result.Out;

		// The HUD's font draws the notice from (16, 16): 6 x 7 white blocks in 8-pixel cells, "Could not enter
		// Broken: ..." (the space after "Could" an empty cell). The band from (12, 14) holds them where the
		// icon's green frame and red square were; below the band the icon is still drawn.
		ExpectSpots(picture, { { 18, 19, 0xFFFFFF }, { 23, 19, 0x000000 }, { 13, 15, 0x000000 }, { 34, 19, 0xFFFFFF }, { 60, 19, 0x000000 },
			{ 32, 40, 0xFF0000 }, { 17, 46, 0x00FF00 } });
	}
}
