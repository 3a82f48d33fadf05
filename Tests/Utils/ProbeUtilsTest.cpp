#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

TEST(ProbeUtils, NamesPrintBothIndicesFromAFreshTable)
{
	// A fresh table: None, then ENGINE and Engine, then ENGINE once more as a new spelling, then none, then NONE.
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "names", "Engine", "Engine", "ENGINE", "None", "none", "", "NONE" });
	EXPECT_EQ(result.ExitCode, 0);
	EXPECT_EQ(result.Out, "1 2\n1 2\n1 3\n0 0\n0 4\n0 0\n0 5\n");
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
