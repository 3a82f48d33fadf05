/*
 * Checks the window logic with a window that needs no display: resolution text becomes a mode, a
 * list of modes yields the closest one, and sizes in pixels become a frame by division through the
 * dpi scale. Injected input goes the other way, waiting in the window until ProcessEvents hands it
 * to the host. The last test drives the same logic through a probe process and compares the
 * printed lines.
 */
#include "HeadlessGameWindow.h"

#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

TEST(GameWindowTest, ResolutionsParseOnlyAsWidthXHeightOfAtLeast640By480)
{
	struct Case
	{
		const char* Text;
		double Width;
		double Height;
	};
	// Leading white space and a plus sign pass before either number, and text after the height is
	// ignored, but nothing may stand between the width and a lower-case x. The largest width taken
	// is 2147483647. 4294968096 is 2^32 + 800, so a parser that wrapped to 32 bits would accept it
	// as 800.
	const Case cases[] = { { "800x600", 800, 600 }, { "640x480", 640, 480 }, { "639x480", 0, 0 }, { "640x479", 0, 0 }, { "", 0, 0 },
		{ "800*600", 0, 0 }, { "800X600", 0, 0 }, { "800x", 0, 0 }, { "x600", 0, 0 }, { " 800x 600", 800, 600 }, { "800 x600", 0, 0 },
		{ "1024x768@60", 1024, 768 }, { "+800x+600", 800, 600 }, { "-800x600", 0, 0 }, { "2147483647x480", 2147483647, 480 },
		// Mended: digit runs beyond 32 bits are refused rather than read as whatever they overflow to.
		{ "2147483648x480", 0, 0 }, { "800x99999999999999999999", 0, 0 }, { "4294968096x600", 0, 0 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		DisplayMode mode = GameWindow::ParseResolution(c.Text);
		EXPECT_EQ(mode.Width, c.Width);
		EXPECT_EQ(mode.Height, c.Height);
	}
}

TEST(GameWindowTest, TheClosestModeIsTheNearestTheFirstOnATieAndAnExactOneAtOnce)
{
	Array<DisplayMode> modes;
	// With no modes to choose from, the requested size comes back unchanged.
	EXPECT_EQ(GameWindow::FindClosestDisplayMode(modes, 700, 500), (DisplayMode{ 700, 500 }));
	for (auto [w, h] : { std::pair{ 800.0, 600.0 }, { 1024.0, 768.0 }, { 1280.0, 720.0 } })
		GameWindow::AddDisplayMode(modes, w, h);
	// A size already in the list is not added again, so the count stays at three.
	GameWindow::AddDisplayMode(modes, 800, 600);
	EXPECT_EQ(modes.size(), 3u);
	// Distance counts both axes: 1024x768 is off by 24 and 68, while 1280x720 is off by 280 and 20
	// and 800x600 by 200 and 100.
	EXPECT_EQ(GameWindow::FindClosestDisplayMode(modes, 1000, 700), (DisplayMode{ 1024, 768 }));
	EXPECT_EQ(GameWindow::FindClosestDisplayMode(modes, 1280, 720), (DisplayMode{ 1280, 720 }));
	EXPECT_EQ(GameWindow::FindClosestDisplayMode(modes, 0, 0), (DisplayMode{ 800, 600 }));
	// (912, 684) lies as far from 800x600 as from 1024x768: the earlier wins.
	EXPECT_EQ(GameWindow::FindClosestDisplayMode(modes, 912, 684), (DisplayMode{ 800, 600 }));
}

TEST(GameWindowTest, SetResolutionSizesTheFrameInDeviceIndependentUnitsAndSnapsWhenFullscreen)
{
	HeadlessGameWindow window(nullptr, Size(2560, 1440), 2.0);
	window.Frame = Rect(30, 40, 500, 400);
	EXPECT_EQ(window.DisplayModesText(), "2560x1440");
	window.SetResolution("800x600");
	// 800x600 pixels at scale 2 make a 400x300 frame; the position is kept.
	EXPECT_EQ(window.Frame, Rect(30, 40, 400, 300));
	EXPECT_EQ(window.GetPixelWidth(), 800);
	// Refused texts leave the frame as it is instead of sizing it to 0x0.
	window.SetResolution("639x480");
	window.SetResolution("1024,768");
	EXPECT_EQ(window.Frame, Rect(30, 40, 400, 300));

	window.ShowFullscreen();
	window.SetResolution("1024x768");
	// The only mode is the screen's 2560x1440, so 1024x768 snaps to it: halved, that is 1280x720
	// at the origin.
	EXPECT_EQ(window.Frame, Rect(0, 0, 1280, 720));
}

TEST(GameWindowTest, ToggleFullscreenRestoresTheWindowedSizeAndFillsTheScreenTheOtherWay)
{
	HeadlessGameWindow window(nullptr, Size(1920, 1200), 1.5);
	window.Frame = Rect(10, 20, 400, 300);
	// The arguments are the windowed size in pixels. Going fullscreen they only pick the nearest
	// mode, here 1920x1200, which is 1280x800 after division by 1.5.
	window.ToggleFullscreen(1000, 700);
	EXPECT_TRUE(window.IsFullscreen());
	// Mended: the mode's pixels are divided by the dpi scale too.
	EXPECT_EQ(window.Frame, Rect(10, 20, 1280, 800));
	EXPECT_EQ(window.GetPixelWidth(), 1920);
	window.ToggleFullscreen(1200, 900);
	EXPECT_FALSE(window.IsFullscreen());
	EXPECT_EQ(window.Frame, Rect(10, 20, 800, 600));
	EXPECT_EQ(window.GetPixelHeight(), 900);
}

TEST(GameWindowTest, InjectedEventsReachTheHostWhenTheEventsArePumpedAndKeepTheKeyState)
{
	// Writes each call down as text so that order and arguments compare in one step. Callbacks
	// with an empty body leave no trace.
	struct Host : GameWindowHost
	{
		std::vector<std::string> Calls;
		void OnWindowPaint() override {}
		void OnWindowMouseMove(double x, double y) override { Calls.push_back("move " + std::to_string(int(x)) + " " + std::to_string(int(y))); }
		void OnWindowMouseDown(double, double, int32_t key) override { Calls.push_back("down " + std::to_string(key)); }
		void OnWindowMouseDoubleclick(double, double, int32_t) override {}
		void OnWindowMouseUp(double, double, int32_t key) override { Calls.push_back("up " + std::to_string(key)); }
		void OnWindowMouseWheel(double, double, int32_t key) override { Calls.push_back("wheel " + std::to_string(key)); }
		void OnWindowRawMouseMove(int32_t dx, int32_t dy) override { Calls.push_back("raw " + std::to_string(dx) + " " + std::to_string(dy)); }
		void OnWindowKeyChar(const std::string& text) override { Calls.push_back("char " + text); }
		void OnWindowKeyDown(int32_t key) override { Calls.push_back("keydown " + std::to_string(key)); }
		void OnWindowKeyUp(int32_t key) override { Calls.push_back("keyup " + std::to_string(key)); }
		void OnWindowGeometryChanged() override {}
		void OnWindowClose() override { Calls.push_back("close"); }
		void OnWindowActivated() override {}
		void OnWindowDeactivated() override {}
	} host;
	HeadlessGameWindow window(&host);
	window.KeyDown(16);
	window.KeyChar("a");
	window.RawMouseMove(3, -2);
	window.MouseDown(1, 2, 1);
	// Before the pump neither the host nor the key state has seen anything.
	EXPECT_TRUE(host.Calls.empty());
	EXPECT_FALSE(window.GetKeyState(16));
	window.ProcessEvents();
	EXPECT_TRUE(window.GetKeyState(16));
	EXPECT_TRUE(window.GetKeyState(1));
	window.KeyUp(16);
	window.MouseUp(1, 2, 1);
	window.MouseWheel(0, 0, 236);
	window.MouseMove(5, 6);
	window.Close();
	window.ProcessEvents();
	EXPECT_FALSE(window.GetKeyState(16));
	EXPECT_FALSE(window.GetKeyState(1));
	// Calls is never cleared, so the list spans both pumps and proves the order across kinds of
	// event.
	EXPECT_EQ(host.Calls, (std::vector<std::string>{ "keydown 16", "char a", "raw 3 -2", "down 1", "keyup 16", "up 1", "wheel 236", "move 5 6",
				      "close" }));
	EXPECT_EQ(window.EventPumps, 2);
}

TEST(GameWindowProbeTest, WindowLogicAndTitleProbes)
{
	ProbeResult logic = RunProbe(VE_PROBE_PATH, { "window-logic", "--screen", "2560x1440", "--dpi", "2", "modes", "parse 639x480", "setres 800x600" });
	ASSERT_EQ(logic.ExitCode, 0) << logic.Err;
	EXPECT_EQ(logic.Out, "modes 2560x1440\nparse 0 0\nframe 0 0 400 300\n");

	struct Case
	{
		std::vector<std::string> Args;
		const char* Title;
	};
	// An empty version argument gives the same title as a missing one.
	const Case cases[] = { { { "Unreal Tournament", "436" }, "Unreal Tournament (v436) - Veltrin Engine" },
		{ { "Deus Ex" }, "Deus Ex - Veltrin Engine" }, { { "Unreal", "" }, "Unreal - Veltrin Engine" } };
	for (const Case& c : cases)
	{
		std::vector<std::string> args = { "window-title" };
		args.insert(args.end(), c.Args.begin(), c.Args.end());
		ProbeResult title = RunProbe(VE_PROBE_PATH, args);
		ASSERT_EQ(title.ExitCode, 0) << title.Err;
		EXPECT_EQ(title.Out, std::string(c.Title) + "\n");
	}
}
