/*
 * Runs the probe's widget-boxes command as a program of its own against a virtual X server and
 * judges it from outside. The probe prints the widgets' frames and the input events they got, and
 * can save the window as a PNG. The tests take positions from the printed frames and look up those
 * pixels, or search the printed events for an exact sequence.
 */
#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

// Styled widgets in box layouts in a real X11 window, each run on a server of its own.

namespace
{
	// DISPLAY points at the given server only while the probe runs. The old value is copied first
	// because setenv may invalidate the pointer that getenv returned.
	ProbeResult RunOn(const XvfbServer& server, const std::vector<std::string>& args)
	{
		std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
		setenv("DISPLAY", server.Display().c_str(), 1);
		ProbeResult result = RunProbe(VE_PROBE_PATH, args);
		setenv("DISPLAY", saved.c_str(), 1);
		return result;
	}

	const std::vector<std::string> ServerArgs = { "-screen", "0", "1280x1024x24", "-dpi", "96" };

	struct Frame
	{
		int X = 0, Y = 0, W = 0, H = 0;
	};

	// Finds the first line of the form "widget pushbutton 10 20 80 24" with the wanted name; lines
	// of another shape are skipped. A missing name records a failure but still returns an all-zero
	// frame, so the caller runs on.
	Frame WidgetFrame(const std::string& out, const std::string& name)
	{
		std::istringstream lines(out);
		for (std::string line; std::getline(lines, line);)
		{
			std::istringstream words(line);
			std::string word, widget;
			Frame f;
			if (words >> word >> widget >> f.X >> f.Y >> f.W >> f.H && word == "widget" && widget == name)
				return f;
		}
		ADD_FAILURE() << "no widget " << name << " in " << out;
		return {};
	}

	// Packs the red, green and blue bytes as 0xRRGGBB and leaves out alpha. The position must lie
	// inside the image.
	uint32_t PixelAt(const PngReferenceResult& png, int x, int y)
	{
		const uint8_t* p = &png.Rgba[(size_t(y) * png.Width + size_t(x)) * 4];
		return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
	}
}

TEST(WidgetBoxesProbeTest, ThePushButtonKeepsItsColoursAndAOnePixelBorderAtAnyScale)
{
	// 144 / 96 is a scale of 1.5, at which the border must still be one pixel: the button's top
	// row has the border colour and the row below already the background.
	for (const char* dpi : { "96", "144" })
	{
		SCOPED_TRACE(dpi);
		XvfbServer server(ServerArgs);
		TempFolder folder;
		std::string png = folder.Path("boxes.png");
		ProbeResult result = RunOn(server, { "widget-boxes", "--theme", "light", "--png", png, "--xft-dpi", dpi });
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		EXPECT_EQ(result.Out.rfind("window ", 0), 0u) << result.Out;
		Frame button = WidgetFrame(result.Out, "pushbutton");
		PngReferenceResult image = DecodePngWithLibpng(ReadFileBytes(png));
		ASSERT_TRUE(image.Ok) << image.Error;
		EXPECT_EQ(PixelAt(image, button.X + button.W / 2, button.Y), 0x517a84u);
		EXPECT_EQ(PixelAt(image, button.X + button.W / 2, button.Y + 1), 0x62929eu);
		EXPECT_EQ(PixelAt(image, button.X + button.W / 2, button.Y + button.H / 2), 0x62929eu);
		EXPECT_EQ(PixelAt(image, int(image.Width) / 2, int(image.Height) / 2 + 50), 0xd8d8d8u);
	}
}

TEST(WidgetBoxesProbeTest, InputReachesTheWidgetsInRoutingOrder)
{
	XvfbServer server(ServerArgs);
	ProbeResult result = RunOn(server, { "widget-boxes", "--theme", "light", "--inject", "move 30 30; click pushbutton; move 500 500" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// Cuts off the output before the first mouse line, so a failure prints the input events
	// without the frames.
	std::string out = result.Out.substr(result.Out.find("\nmouse"));
	// Plain widgets handle nothing, so the press bubbles from the button (in its content coordinates,
	// inside the theme's noncontent sizes) through the unlogged row widget up to the window, and leaving
	// the window tells the button and everything above it.
	EXPECT_NE(out.find("mouse-move pushbutton 40 12\nmouse-move window 50 17\nmouse-down pushbutton 40 12 1\nmouse-down window 50 17 1\n"
				  "mouse-up pushbutton 40 12 1\nmouse-up window 50 17 1\n"),
		std::string::npos)
		<< out;
	EXPECT_NE(out.find("mouse-leave pushbutton\nmouse-leave window\n"), std::string::npos) << out;
}
