#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

TEST(ProbeUtils, NamesPrintBothIndicesFromAFreshTable)
{
	// A fresh table: None, then ENGINE and Engine, then ENGINE once more as a new spelling, then none, then NONE.
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "names", "Engine", "Engine", "ENGINE", "None", "none", "", "NONE" });
	EXPECT_EQ(result.ExitCode, 0);
	EXPECT_EQ(result.Out, "1 2\n1 2\n1 3\n0 0\n0 4\n0 0\n0 5\n");
}

// The libraries a program opens on first use are not loaded when it starts (here, the probe before any command).
TEST(ProbeUtils, StartLoadsNoneOfTheLibrariesOpenedOnFirstUse)
{
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "loaded-libraries" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_NE(result.Out.find("library libc.so.6\n"), std::string::npos) << result.Out;
	for (const char* name : { "libzip.", "libopenal.", "libEGL.", "libXtst.", "libSDL2-", "libdbus-", "libgio-", "libfontconfig.",
		     "libsndfile.", "libmpg123.", "libsoxr.", "libopenmpt.", "librsvg-", "libcairo.", "libavcodec.", "libavutil." })
		EXPECT_EQ(result.Out.find(std::string("library ") + name), std::string::npos) << name << " is loaded at start:\n" << result.Out;
}

TEST(ProbeUtils, ParseIntFailureGoesToStderr)
{
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "parse-int", "2147483648" });
	EXPECT_EQ(result.ExitCode, 1);
	EXPECT_EQ(result.Out, "");
	EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), "stoi (value = 2147483648)");

	result = RunProbe(VE_PROBE_PATH, { "parse-int", " -12x" });
	EXPECT_EQ(result.ExitCode, 0);
	EXPECT_EQ(result.Out, "-12\n");
}
