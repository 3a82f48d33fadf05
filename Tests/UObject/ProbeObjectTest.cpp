/*
 * Runs the probe at VE_PROBE_PATH and compares its exit code and whole output with the text
 * expected for a known object or bool layout, so a moved offset or a changed line order fails.
 */
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

TEST(ProbeObject, BuiltInObjectLayoutsPerBuild)
{
	struct Case
	{
		const char* Build;
		const char* Out;
	};
	const Case cases[] = {
		{ "default", "ObjectInternal 0\nOuter 24\nObjectFlags 32\nName 36\nClass 48\nsize 56 alignment 8\n" },
		{ "gt469", "ObjectInternal 0\nOuter 48\nObjectFlags 56\nName 60\nClass 72\nsize 80 alignment 8\n" },
		{ "gu227k", "ObjectIndex 0\nOuter 8\nObjectArchetype 16\nObjectFlags 24\nName 28\nClass 40\nsize 48 alignment 8\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Build);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "object-layout", c.Build });
		EXPECT_EQ(result.ExitCode, 0);
		EXPECT_EQ(result.Out, c.Out);
	}
	ProbeResult bad = RunProbe(VE_PROBE_PATH, { "object-layout", "gt436" });
	EXPECT_EQ(bad.ExitCode, 1);
	EXPECT_EQ(bad.Err, "unknown build: gt436\n");
}

TEST(ProbeObject, ThirtyThreeBoolsFillOneWordAndOpenAnother)
{
	std::string expected;
	for (int i = 0; i < 32; i++)
	{
		char line[40];
		std::snprintf(line, sizeof(line), "offset 0 mask 0x%08x\n", 1u << i);
		expected += line;
	}
	// Bools 0 to 31 use masks 1u << 0 to 1u << 31 at offset 0. The 33rd starts again at mask 1 in
	// the word at offset 4, so the size is two 4-byte words.
	expected += "offset 4 mask 0x00000001\nsize 8 alignment 4\n";
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "bool-layout", "33" });
	EXPECT_EQ(result.ExitCode, 0);
	EXPECT_EQ(result.Out, expected);
}
