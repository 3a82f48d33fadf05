/*
 * Has ve_probe draw a dialog in a real window on a virtual display, at 800 x 600 and at 1600 x
 * 1200, and checks pixels of the saved picture. The layout is the same in both runs, so the
 * dialog's edges must double with the screen.
 */
#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <filesystem>

// A dialog of the window tree drawn by the scene renderer in the game's own window, at two screen sizes.
TEST(WindowPictureProbe, ADialogInTheGameWindowKeepsItsLayoutAtTwiceTheScreenSize)
{
	// The display is larger than the bigger window, and both runs use it.
	XvfbServer server({ "-screen", "0", "1920x1200x24" });
	for (int scale : { 1, 2 })
	{
		SCOPED_TRACE(scale);
		TempFolder folder;
		std::string picture = folder.Path("ui.ppm");
		WriteTestFile(folder.Path("script.txt"), "texture T 8 8\ntexture U 4 4\nroot R\nwindow " + std::to_string(800 * scale) + " " +
			std::to_string(600 * scale) + "\nnew D Window R\ncall D SetPos 200 150\ncall D SetSize 400 300\ncall D SetBackground T\n"
			"new B Window D\ncall B SetPos 20 240\ncall B SetSize 120 40\ncall B SetBackground U\npicture " + picture + "\n");
		ProbeResult result = RunProbeOnDisplay(VE_PROBE_PATH, server.Display(), { "ext-run", folder.Path("script.txt") });
		// Fatal, because the picture is read next.
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		EXPECT_NE(result.Out.find("picture " + picture + "\n"), std::string::npos);

		RgbPicture ui = ReadRgbPpmFile(picture);
		ASSERT_EQ(ui.Width, 800 * scale);
		ASSERT_EQ(ui.Height, 600 * scale);
		// The dialog covers (200, 150) to (600, 450) of the 800 x 600 layout, on black.
		int left = 200 * scale, top = 150 * scale, right = 600 * scale, bottom = 450 * scale;
		// The samples stay two or more pixels from an edge, so rounding at the border does not
		// matter. None of them falls on the child B.
		for (auto [x, y] : { std::pair{ left + 2, top + 2 }, { right - 3, top + 2 }, { left + 2, bottom - 3 }, { right - 3, bottom - 3 },
				 { (left + right) / 2, (top + bottom) / 2 } })
			EXPECT_NE(ui.At(x, y), 0u) << x << "," << y;
		for (auto [x, y] : { std::pair{ left - 3, top - 3 }, { right + 2, top + 2 }, { left + 2, bottom + 2 }, { 5, 5 },
				 { ui.Width - 5, ui.Height - 5 } })
			EXPECT_EQ(ui.At(x, y), 0u) << x << "," << y;

		// Leaves a PNG copy in the working directory, named by the scale.
		WriteRgbPngFile((std::filesystem::current_path() / ("WindowPictureProbe-" + std::to_string(scale) + ".png")).string(), uint32_t(ui.Width),
			uint32_t(ui.Height), ui.Pixels);
	}
}
