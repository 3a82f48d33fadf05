/*
 * Runs the probe's render-present-constants command with different options and compares its exit
 * code and printed text, so number formatting and line order count too.
 */
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The probe's render device commands, with the lines that outside checks read.

TEST(RenderProbeTest, PresentConstants)
{
	struct Case
	{
		std::vector<std::string> Args;
		const char* Expected;
	};
	// The AdjustColor line appears only when a colour is given. Brightness 2 doubles to 4, is held
	// at 2.99 and prints 1 / 2.99 = 0.33444816. Gamma mode 1 leaves the exponents at 1 and prints
	// the doubled default brightness last.
	const Case cases[] = {
		{ {}, "Contrast 1\nSaturation 1\nBrightness 0\nHdrScale 2.3058825\nGammaCorrection 1 1 1 0\n" },
		{ { "--brightness", "1", "--adjust", "0.5", "0.5", "0.5" },
			"Contrast 1\nSaturation 1\nBrightness 0\nHdrScale 2.3058825\nGammaCorrection 0.5 0.5 0.5 0\nAdjustColor 0.25 0.25 0.25\n" },
		{ { "--brightness", "2" }, "Contrast 1\nSaturation 1\nBrightness 0\nHdrScale 2.3058825\nGammaCorrection 0.33444816 0.33444816 0.33444816 0\n" },
		{ { "--gamma-mode", "1", "--contrast", "255", "--saturation", "0", "--linear-brightness", "0", "--hdr-scale", "255" },
			"Contrast 4\nSaturation -1\nBrightness -1.8\nHdrScale 3.8\nGammaCorrection 1 1 1 1\n" },
		{ { "--ortho", "--brightness", "1", "--adjust", "0.5", "0.5", "0.5" },
			"Contrast 1\nSaturation 1\nBrightness 0\nHdrScale 2.3058825\nGammaCorrection 1 1 1 1\nAdjustColor 0.5 0.5 0.5\n" },
	};
	for (const Case& c : cases)
	{
		std::vector<std::string> args = { "render-present-constants" };
		args.insert(args.end(), c.Args.begin(), c.Args.end());
		ProbeResult r = RunProbe(VE_PROBE_PATH, args);
		EXPECT_EQ(r.ExitCode, 0) << r.Err;
		EXPECT_EQ(r.Out, c.Expected);
	}

	// One past the largest byte must be refused with a message, not wrapped round to 0.
	ProbeResult bad = RunProbe(VE_PROBE_PATH, { "render-present-constants", "--contrast", "256" });
	EXPECT_EQ(bad.ExitCode, 1);
	EXPECT_NE(bad.Err.find("from 0 to 255"), std::string::npos) << bad.Err;
}
