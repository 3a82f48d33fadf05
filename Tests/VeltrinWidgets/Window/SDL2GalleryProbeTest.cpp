// The widget gallery with VELTRINWIDGETS_DISPLAY_BACKEND=SDL2 beside the same page on X11: the same
// picture, the same states after injected input, and Xft.dpi read through SDL's x11 driver.
#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace
{
	// The tests of the suite share one X server, started before the first and stopped after the
	// last. The probes are child processes and find it through DISPLAY.
	class SDL2GalleryTest : public ::testing::Test
	{
	protected:
		static void SetUpTestSuite() { Server = std::make_unique<XvfbServer>(std::vector<std::string>{ "-screen", "0", "1280x1024x24", "-dpi", "96" }); }
		static void TearDownTestSuite() { Server.reset(); }

		// Sets the variables just around the child's run, so that the choice of backend does not
		// leak into later tests of this process.
		static ProbeResult Run(const char* backend, std::vector<std::string> args)
		{
			std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
			setenv("DISPLAY", Server->Display().c_str(), 1);
			setenv("VELTRINWIDGETS_DISPLAY_BACKEND", backend, 1);
			// The subcommand has to come before the page and its options, so callers pass only
			// those.
			args.insert(args.begin(), "widget-gallery");
			ProbeResult result = RunProbe(VE_PROBE_PATH, args);
			unsetenv("VELTRINWIDGETS_DISPLAY_BACKEND");
			setenv("DISPLAY", saved.c_str(), 1);
			return result;
		}

		// Everything but the backend's own line.
		static std::string WithoutBackend(const std::string& out)
		{
			std::istringstream text(out);
			std::string rest;
			for (std::string line; std::getline(text, line);)
			{
				// Matches at the start of the line only. Each kept line gets its newline back, so
				// two outputs that differ just in the backend line compare equal.
				if (line.rfind("backend ", 0) != 0)
					rest += line + "\n";
			}
			return rest;
		}

		static std::unique_ptr<XvfbServer> Server;
	};

	std::unique_ptr<XvfbServer> SDL2GalleryTest::Server;
}

TEST_F(SDL2GalleryTest, PagesLookAndBehaveAsOnX11)
{
	TempFolder folder;
	for (const char* page : { "controls", "lists" })
	{
		SCOPED_TRACE(page);
		ProbeResult sdl = Run("SDL2", { page, "--png", folder.Path("sdl2.png") });
		ProbeResult x11 = Run("X11", { page, "--png", folder.Path("x11.png") });
		ASSERT_EQ(sdl.ExitCode, 0) << sdl.Err;
		ASSERT_EQ(x11.ExitCode, 0) << x11.Err;
		EXPECT_NE(sdl.Out.find("backend SDL2\n"), std::string::npos);
		EXPECT_NE(x11.Out.find("backend X11\n"), std::string::npos);
		EXPECT_EQ(WithoutBackend(sdl.Out), WithoutBackend(x11.Out));
		PngReferenceResult a = DecodePngWithLibpng(ReadFileBytes(folder.Path("sdl2.png")));
		PngReferenceResult b = DecodePngWithLibpng(ReadFileBytes(folder.Path("x11.png")));
		// Both decodes must have worked before the pictures are compared, as two empty results
		// would also be equal.
		ASSERT_TRUE(a.Ok && b.Ok);
		EXPECT_EQ(a.Width, b.Width);
		EXPECT_EQ(a.Height, b.Height);
		// Compared inside EXPECT_TRUE so that a mismatch prints the short message and not two
		// whole pixel buffers.
		EXPECT_TRUE(a.Rgba == b.Rgba) << "the pictures differ";
	}

}

TEST_F(SDL2GalleryTest, InjectedInputChangesTheSameStatesAsOnX11)
{
	// The X11 side of each script is GalleryProbeTest's.
	struct Case
	{
		const char* page;
		const char* script;
		// The last lines the probe is expected to print, in order; earlier output is not checked.
		std::vector<std::string> tail;
	} cases[] = {
		// Ctrl and Shift come as left or right keys on SDL2; the line edit asks for either.
		{ "controls", "click edit1; type abc; key ctrl+a; key ctrl+c; click ok",
			{ "edit1 text abc", "edit1 selection 0 3", "clipboard abc", "edit1 selection 0 0", "ok clicked 1" } },
		{ "lists", "wheel-down list", { "list scroll 20" } },
		{ "lists", "click dropdown; click popup-row 2", { "dropdown changed 2", "dropdown open false" } },
		{ "lists", "dialog; click Cancel", { "dialog result 2" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.script);
		ProbeResult result = Run("SDL2", { c.page, "--inject", c.script });
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		std::vector<std::string> lines;
		std::istringstream text(result.Out);
		for (std::string line; std::getline(text, line);)
		{
			// The lines that describe widgets are left out, so the expected tail holds only the
			// reported states.
			if (line.rfind("widget ", 0) != 0)
				lines.push_back(line);
		}
		// Guards the subtraction below: with fewer lines than the tail has, the iterator would
		// point before the beginning.
		ASSERT_GE(lines.size(), c.tail.size()) << result.Out;
		EXPECT_EQ(std::vector<std::string>(lines.end() - c.tail.size(), lines.end()), c.tail) << result.Out;
	}
}

TEST_F(SDL2GalleryTest, XftDpiScalesTheSDL2Windows)
{
	// A server of its own: the resource stays on the root window once set.
	XvfbServer server({ "-screen", "0", "1280x1024x24" });
	std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
	setenv("DISPLAY", server.Display().c_str(), 1);
	setenv("VELTRINWIDGETS_DISPLAY_BACKEND", "SDL2", 1);
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "widget-gallery", "controls", "--xft-dpi", "144" });
	unsetenv("VELTRINWIDGETS_DISPLAY_BACKEND");
	setenv("DISPLAY", saved.c_str(), 1);
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// 144 dpi over the usual 96 gives 1.5. The newline in the searched text keeps a value such as
	// 1.55 from matching.
	EXPECT_NE(result.Out.find("dpi-scale 1.5\n"), std::string::npos) << result.Out;
	// Divided by the scale of 1.5, the four numbers are 10, 10, 300 and 64.
	EXPECT_NE(result.Out.find("widget label 15 15 450 96\n"), std::string::npos) << result.Out;
}
