#include "Support/PngFixture.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The probe's canvas-render command: a scene file in, a PPM out.

namespace
{
	class CanvasProbeTest : public testing::Test
	{
	protected:
		// Runs the probe on the scene; returns its exit status and keeps what it wrote on stderr.
		int Render(const std::string& scene)
		{
			WriteTestFile(Folder.Path("scene.txt"), scene);
			ProbeResult result = RunProbe(VE_PROBE_PATH, { "canvas-render", Folder.Path("scene.txt"), Folder.Path("out.ppm") });
			Errors = result.Err;
			return result.ExitCode;
		}

		RgbPicture Read() { return ReadRgbPpmFile(Folder.Path("out.ppm")); }

		TempFolder Folder;
		std::string Errors;
	};
}

TEST_F(CanvasProbeTest, RendersTheGoldenPixels)
{
	ASSERT_EQ(Render(
		"size 40 30\n"
		"begin 1 1 1 1   # white\n"
		"fill 0 0 5 5 0 0 0 0.5\n"
		"image dot 1 1 FF3366CC\n"
		"draw dot 20 2 10 10\n"
		"clip 0 14 40 16\n"
		"line 0 14 10 24 0 0 0 1\n"
		"unclip\n"),
		0) << Errors;
	RgbPicture ppm = Read();
	ASSERT_EQ(ppm.Width, 40);
	ASSERT_EQ(ppm.Height, 30);

	// Half black over white: 128 in every channel.
	EXPECT_EQ(ppm.At(0, 0), 0x808080u);
	EXPECT_EQ(ppm.At(4, 4), 0x808080u);
	EXPECT_EQ(ppm.At(5, 5), 0xFFFFFFu);

	// A 1 x 1 texture stretched over 10 x 10 pixels keeps its colour exactly.
	for (int y = 2; y < 12; y++)
		for (int x = 20; x < 30; x++)
			ASSERT_EQ(ppm.At(x, y), 0x3366CCu) << x << "," << y;
	EXPECT_EQ(ppm.At(19, 2), 0xFFFFFFu);
	EXPECT_EQ(ppm.At(30, 11), 0xFFFFFFu);

	// The black diagonal: half coverage at its ends, full between them, nothing beside it.
	EXPECT_EQ(ppm.At(0, 14), 0x7F7F7Fu);
	EXPECT_EQ(ppm.At(10, 24), 0x7F7F7Fu);
	for (int k = 1; k <= 9; k++)
	{
		EXPECT_EQ(ppm.At(k, 14 + k), 0x000000u) << k;
		EXPECT_EQ(ppm.At(k, 15 + k), 0xFFFFFFu) << k;
	}
}

TEST_F(CanvasProbeTest, ScaledScene)
{
	ASSERT_EQ(Render("size 8 8 2\nbegin 0 0 0 1\norigin 1 1\nfill 0 0 1 1 1 0 0 1\n"), 0) << Errors;
	RgbPicture ppm = Read();
	EXPECT_EQ(ppm.At(1, 1), 0x000000u);
	EXPECT_EQ(ppm.At(2, 2), 0xFF0000u);
	EXPECT_EQ(ppm.At(3, 3), 0xFF0000u);
	EXPECT_EQ(ppm.At(4, 4), 0x000000u);
}

TEST_F(CanvasProbeTest, RejectsBadScenesWithTheLine)
{
	struct Case
	{
		const char* scene;
		const char* error;
	};
	const Case cases[] = {
		{ "fill 0 0 1 1 1 1 1\n", "scene line 1: fill takes 8 numbers" },
		{ "\n# nothing\nfill 0 0 1 x 1 1 1 1\n", "scene line 3: not a number: x" },
		{ "frobnicate\n", "scene line 1: unknown command frobnicate" },
		{ "unclip\n", "scene line 1: unclip without clip" },
		{ "draw nothing 0 0\n", "scene line 1: no image named nothing" },
		{ "image a 2 2 FF000000\n", "scene line 1: image a needs exactly 4 pixels" },
		{ "image a 1 1 FFZZ0000\n", "scene line 1: not a pixel AARRGGBB: FFZZ0000" },
		{ "size 100000 100000\n", "scene line 1: expected a whole number from 1 to 16384: 100000" },
		{ "size 16384 16384\n", "scene line 1: the canvas is too large" },
		{ "fill 0 0 1 1 1 1 1 1\nsize 4 4\n", "scene line 2: size must come before begin and drawing" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.scene);
		EXPECT_EQ(Render(c.scene), 1);
		EXPECT_EQ(Errors, std::string(c.error) + "\n");
	}
}
