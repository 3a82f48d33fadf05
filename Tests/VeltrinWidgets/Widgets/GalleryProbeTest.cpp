// The controls page of the widget gallery in a real X11 window: frames, colours in the picture, and
// input from a second X client with the states it changes.
#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "Support/XvfbServer.h"
#include "VeltrinWidgets/Core/Rect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace
{
	// Runs the gallery probe against a virtual X server and judges it by its printed lines and the
	// picture it saves. One server is shared by the suite through the static Server, and Run
	// points DISPLAY at it for the length of a probe run. FrameOf finds where a widget was placed,
	// and PixelAt reads the picture at a position worked out from that frame. StateLines keeps the
	// remaining lines, whose tail is compared with the changes expected from a script. The exit
	// code is asserted first, since neither the output nor the picture means much after a failed
	// run.
	class GalleryProbeTest : public ::testing::Test
	{
	protected:
		// A fixed screen size, depth and dpi keep frames and colours independent of the machine;
		// 24-bit depth gives eight bits to each channel, which the exact colour comparisons need.
		static void SetUpTestSuite() { Server = std::make_unique<XvfbServer>(std::vector<std::string>{ "-screen", "0", "1280x1024x24", "-dpi", "96" }); }
		static void TearDownTestSuite() { Server.reset(); }

		static ProbeResult Run(const std::vector<std::string>& args)
		{
			// The value is copied into a string because the pointer from getenv may become invalid
			// once setenv changes the variable.
			std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
			// The environment belongs to the whole process, so nothing else may depend on DISPLAY
			// until it is put back below.
			setenv("DISPLAY", Server->Display().c_str(), 1);
			ProbeResult result = RunProbe(VE_PROBE_PATH, args);
			setenv("DISPLAY", saved.c_str(), 1);
			return result;
		}

		// The lines after the widget frames.
		static std::vector<std::string> StateLines(const std::string& out)
		{
			std::vector<std::string> lines;
			std::istringstream text(out);
			for (std::string line; std::getline(text, line);)
			{
				// Searching backwards from position 0 can only match at the start, so this is a
				// prefix test; a line with the word further on is kept.
				if (line.rfind("widget ", 0) != 0)
					lines.push_back(line);
			}
			return lines;
		}

		static Rect FrameOf(const std::string& out, const std::string& name)
		{
			std::istringstream text(out);
			for (std::string line; std::getline(text, line);)
			{
				std::istringstream words(line);
				std::string word, widget;
				double x, y, w, h;
				// A line counts only if all six fields can be read, so shorter lines or ones
				// without numbers are skipped. For example, "widget ok 10 20 80 24" gives Rect(10,
				// 20, 80, 24) for the name "ok". The first match wins.
				if (words >> word >> widget >> x >> y >> w >> h && word == "widget" && widget == name)
					return Rect(x, y, w, h);
			}
			ADD_FAILURE() << "no widget " << name;
			// ADD_FAILURE records the failure without leaving the function, so a value still has
			// to be returned.
			return {};
		}

		static std::unique_ptr<XvfbServer> Server;
	};

	std::unique_ptr<XvfbServer> GalleryProbeTest::Server;

	// Coordinates are cut to whole pixels and must lie inside the picture, since the index is not
	// checked.
	uint32_t PixelAt(const PngReferenceResult& png, double x, double y)
	{
		// Rows are Width pixels of four bytes. In a picture 100 wide, pixel (3, 2) starts at byte
		// (2 * 100 + 3) * 4 = 812.
		const uint8_t* p = &png.Rgba[(size_t(y) * png.Width + size_t(x)) * 4];
		// Alpha is left out, so bytes 62, 92, 9e compare equal to 0x62929e.
		return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
	}
}

TEST_F(GalleryProbeTest, ShowsTheControlsInTheThemeColours)
{
	TempFolder folder;
	std::string png = folder.Path("controls.png");
	ProbeResult result = Run({ "widget-gallery", "controls", "--theme", "light", "--png", png });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	for (const char* name : { "label", "image-center", "image-contain", "image-cover", "ok", "cancel", "check1", "check2", "radio1",
		     "radio2", "radio3", "edit1", "password", "number" })
		EXPECT_GT(FrameOf(result.Out, name).width, 0.0) << name;
	PngReferenceResult image = DecodePngWithLibpng(ReadFileBytes(png));
	ASSERT_TRUE(image.Ok) << image.Error;

	Rect edit = FrameOf(result.Out, "edit1");
	EXPECT_EQ(PixelAt(image, edit.x + edit.width / 2, edit.y + edit.height / 2), 0xeeeeeeu);
	Rect ok = FrameOf(result.Out, "ok");
	EXPECT_EQ(PixelAt(image, ok.x + 4, ok.y + 4), 0x62929eu);
	// The check box's outer square: one pixel in from the left edge, at the box's vertical middle.
	Rect check = FrameOf(result.Out, "check2");
	EXPECT_EQ(PixelAt(image, check.x, check.y + check.height / 2), 0x62929eu);

	// The label's lines end at its right edge: text pixels reach its last columns, not its first.
	Rect label = FrameOf(result.Out, "label");
	// The corner can serve as background only because the text is right-aligned and leaves it
	// empty. The loop then walks down one column near the right edge, where a single differing
	// pixel is enough.
	uint32_t background = PixelAt(image, label.x + 1, label.y + 1);
	bool rightInk = false;
	for (double y = label.y; y < label.y + label.height; y++)
		rightInk = rightInk || PixelAt(image, label.x + label.width - 4, y) != background;
	EXPECT_TRUE(rightInk);
}

TEST_F(GalleryProbeTest, InjectedInputChangesTheStatesInOrder)
{
	struct Case
	{
		const char* script;
		// The last state lines the script must print, in order. Earlier lines are ignored, so a
		// case lists only what matters to it. In the undo case the second ctrl+z brings 1234x5
		// back, because undo swaps two texts.
		std::vector<std::string> tail;
	} cases[] = {
		{ "click edit1; type abc; key ctrl+a; key ctrl+c; click ok",
			{ "edit1 text abc", "edit1 selection 0 3", "clipboard abc", "edit1 selection 0 0", "ok clicked 1" } },
		{ "click edit1; type 12345; key left; type x; key ctrl+z; key ctrl+z", { "edit1 text 1234x5", "edit1 text 12345", "edit1 text 1234x5" } },
		// A release without its press clicks nothing; a press and release does.
		{ "focus ok; key-up enter", {} },
		{ "focus ok; key-up enter; key enter", { "ok clicked 1" } },
		{ "click number; type 7; type x; type -", { "number selection 0 2", "number text 7", "number selection 0 0" } },
		{ "click check2; click radio3", { "check2 checked true", "radio1 checked false", "radio3 checked true" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.script);
		ProbeResult result = Run({ "widget-gallery", "controls", "--inject", c.script });
		// A failed ASSERT leaves the whole test, so the cases after it are not run.
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		std::vector<std::string> lines = StateLines(result.Out);
		ASSERT_GE(lines.size(), c.tail.size()) << result.Out;
		// The size check above keeps this iterator from going before the beginning. With seven
		// lines and a tail of five, the first two are skipped.
		EXPECT_EQ(std::vector<std::string>(lines.end() - c.tail.size(), lines.end()), c.tail) << result.Out;
		// An empty tail matches any output, so the case that expects no click needs this separate
		// search.
		if (c.tail.empty())
		{
			EXPECT_EQ(result.Out.find("clicked"), std::string::npos) << result.Out;
		}
	}
}

TEST_F(GalleryProbeTest, ShowsTheListsPageInAMainWindow)
{
	TempFolder folder;
	std::string png = folder.Path("lists.png");
	ProbeResult result = Run({ "widget-gallery", "lists", "--theme", "light", "--png", png });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	PngReferenceResult image = DecodePngWithLibpng(ReadFileBytes(png));
	ASSERT_TRUE(image.Ok) << image.Error;
	Rect list = FrameOf(result.Out, "list");
	EXPECT_EQ(PixelAt(image, list.x + list.width - 30, list.y + 4), 0xc0c0c0u) << "the header";
	// The offsets inside the list count on its header height, row height and selected row; a
	// change to any of these on the page can move the expected colour.
	EXPECT_EQ(PixelAt(image, list.x + 251, list.y + 53), 0x4a6d7cu) << "the selected row";
	Rect tabs = FrameOf(result.Out, "tabs");
	EXPECT_EQ(PixelAt(image, tabs.x + tabs.width - 10, tabs.y + 10), 0xe0e0e0u) << "the tab bar";
	Rect bar = FrameOf(result.Out, "scrollbar");
	EXPECT_EQ(PixelAt(image, bar.x + 10, bar.y + 100), 0x62929eu) << "the thumb";
	EXPECT_GT(FrameOf(result.Out, "dropdown").width, 0.0);
	EXPECT_GT(FrameOf(result.Out, "menubar").width, 0.0);
	EXPECT_GT(FrameOf(result.Out, "statusbar").width, 0.0);
}

TEST_F(GalleryProbeTest, InjectedInputReachesListsMenusTabsAndDialogs)
{
	struct Case
	{
		const char* script;
		// Order matters here too: a dropdown reports its new choice before it reports closing, and
		// a double click selects the row before activating it.
		std::vector<std::string> tail;
	} cases[] = {
		{ "wheel-down list", { "list scroll 20" } },
		{ "double-click list-row 3", { "list selected 3", "list activated" } },
		{ "click dropdown; click popup-row 2", { "dropdown changed 2", "dropdown open false" } },
		{ "click tab 2", { "tabs changed", "tabs current 2" } },
		{ "click menu File; click item Quit", { "menu File/Quit" } },
		{ "dialog; click Cancel", { "dialog result 2" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.script);
		ProbeResult result = Run({ "widget-gallery", "lists", "--inject", c.script });
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		std::vector<std::string> lines = StateLines(result.Out);
		ASSERT_GE(lines.size(), c.tail.size()) << result.Out;
		EXPECT_EQ(std::vector<std::string>(lines.end() - c.tail.size(), lines.end()), c.tail) << result.Out;
	}
}
