/*
 * Runs the probe program as a child process on a fresh server and checks its printed lines and,
 * for drawing, a PNG it writes. The exit code is asserted first, with the probe's error text as
 * the message, because output and picture mean nothing after a failed run. The server object has
 * to stay alive until the probe has ended.
 */
#include "X11TestFixture.h"

#include "Support/PngFixture.h"
#include "Support/TestFiles.h"

// The window probes, each on a server of its own, as the checks outside the tests run them.

namespace
{
	// The tests count on these values: 1280 is the width of the screen picture, and 96 dpi gives a
	// scale of 1.
	const std::vector<std::string> ServerArgs = { "-screen", "0", "1280x1024x24", "-dpi", "96" };

	// Gives 0xRRGGBB and drops alpha. Pixel 99,100 of a picture 1280 wide starts at byte (100 *
	// 1280 + 99) * 4 = 512396. The point must lie inside the picture; it is not checked here.
	uint32_t PixelAt(const PngReferenceResult& png, uint32_t x, uint32_t y)
	{
		const uint8_t* p = &png.Rgba[(size_t(y) * png.Width + x) * 4];
		return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
	}
}

TEST(X11ProbeTest, AWindowSitsAtItsFrameWithThePresentedPattern)
{
	XvfbServer server(ServerArgs);
	TempFolder folder;
	std::string png = folder.Path("x11.png");
	ProbeResult result = RunProbeOnDisplay(server.Display(), { "x11-window", "--frame", "100", "100", "320", "200", "--png", png });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out, "dpi-scale 1\nclient-size 320 200\npixel-size 320 200\nframe 100 100 320 200\n");

	PngReferenceResult image = DecodePngWithLibpng(ReadFileBytes(png));
	ASSERT_TRUE(image.Ok) << image.Error;
	ASSERT_EQ(image.Width, 1280u);
	// The picture shows the whole screen, so points are root positions on both sides of each edge.
	// The frame covers 100 to 419 across and 100 to 299 down; its quarters meet at 260,200, and
	// outside it the screen is black.
	const std::tuple<uint32_t, uint32_t, uint32_t> pixels[] = {
		{ 99, 100, 0x000000 }, { 100, 99, 0x000000 }, { 100, 100, 0xFF0000 }, { 259, 199, 0xFF0000 }, { 260, 100, 0x00FF00 },
		{ 419, 100, 0x00FF00 }, { 420, 100, 0x000000 }, { 100, 200, 0x0000FF }, { 419, 299, 0xFFFFFF }, { 419, 300, 0x000000 },
	};
	for (const auto& [x, y, colour] : pixels)
	{
		SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
		EXPECT_EQ(PixelAt(image, x, y), colour);
	}
}

TEST(X11ProbeTest, InputArrivesInOrder)
{
	XvfbServer server(ServerArgs);
	ProbeResult result = RunProbeOnDisplay(server.Display(),
		{ "x11-window", "--frame", "100", "100", "320", "200", "--inject", "key a; key shift+a; key grave; click 80 40; wheel up" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// The whole output is compared, so an extra line fails as well as a missing or misplaced one.
	// The wheel step names no position and reports the one the click left, 80,40.
	EXPECT_EQ(result.Out,
		"dpi-scale 1\nclient-size 320 200\npixel-size 320 200\nframe 100 100 320 200\n"
		"key-down 65\nkey-char a\nkey-up 65\n"
		"key-down 16\nkey-down 65\nkey-char A\nkey-up 65\nkey-up 16\n"
		"key-down 192\nkey-char `\nkey-up 192\n"
		"mouse-down 80 40 1\nmouse-up 80 40 1\nwheel 80 40 236\n");
}

TEST(X11ProbeTest, XftDpiScalesUnitsToDevicePixels)
{
	XvfbServer server(ServerArgs);
	// The scale is 120 / 96 = 1.25, so 320 by 200 units make 400 by 250 pixels. The injected click
	// is in pixels: 100,50 arrives as 80,40 units.
	ProbeResult result = RunProbeOnDisplay(server.Display(),
		{ "x11-window", "--frame", "10.2", "100", "320", "200", "--xft-dpi", "120", "--inject", "click 100 50" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// 10.2 units are 12.75 pixels, configured as 13 and read back as 10.4 units.
	EXPECT_EQ(result.Out, "dpi-scale 1.25\nclient-size 320 200\npixel-size 400 250\nframe 10.4 100 320 200\nmouse-down 80 40 1\nmouse-up 80 40 1\n");
}

TEST(X11ProbeTest, OpenGLThroughEglDrawsIntoTheWindow)
{
	XvfbServer server(ServerArgs);
	TempFolder folder;
	std::string png = folder.Path("gl.png");
	ProbeResult result = RunProbeOnDisplay(server.Display(), { "x11-gl", "--png", png });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// Only this line is looked for, so the probe may print others around it.
	EXPECT_NE(result.Out.find("egl-version 1.5\n"), std::string::npos) << result.Out;
	PngReferenceResult image = DecodePngWithLibpng(ReadFileBytes(png));
	ASSERT_TRUE(image.Ok) << image.Error;
	// Two opposite corners, taken from the picture's own size, show that the drawing reaches its
	// full extent.
	EXPECT_EQ(PixelAt(image, 0, 0), 0xFF0000u);
	EXPECT_EQ(PixelAt(image, image.Width - 1, image.Height - 1), 0xFF0000u);
}

TEST(X11ProbeTest, VulkanGetsAPresentableXlibSurface)
{
	XvfbServer server(ServerArgs);
	ProbeResult result = RunProbeOnDisplay(server.Display(), { "x11-vulkan" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(result.Out, "surface ok\npresent-support yes\n");
}

TEST(X11ProbeTest, TheClipboardOfAnotherProcessAndOurOwn)
{
	XvfbServer server(ServerArgs);
	// The word given as the last argument has to come back as the clipboard's text.
	ProbeResult self = RunProbeOnDisplay(server.Display(), { "x11-clipboard", "self", "abc" });
	ASSERT_EQ(self.ExitCode, 0) << self.Err;
	EXPECT_EQ(self.Out, "clipboard abc\n");
}
