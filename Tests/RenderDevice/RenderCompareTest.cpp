#include "Support/EnvironmentScope.h"
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// Each committed device call script drawn on the Vulkan device (lavapipe) and the OpenGL device
// (llvmpipe): at most 0.5% of the pixels may differ by more than 2 in a channel (polygon edges).
TEST(RenderCompareTest, CommittedScriptsMatchOnBothDevices)
{
	// The probes draw through lavapipe and llvmpipe, whose threads may still be winding down when the leak
	// checker stops the probe's threads at exit; that race now and then kills the checker and fails a probe
	// that drew right. The drivers draw on the calling thread in these probes (the same pixels), and the
	// probes go without the leak check at exit, as the programs the tests start on a display do; the test's
	// own process keeps its settings.
	EnvironmentScope drivers("LP_NUM_THREADS", "0");
	std::string sanitizerOptions = SanitizerOptionsOnDisplay();
	EnvironmentScope leaks("ASAN_OPTIONS", sanitizerOptions.c_str());
	for (const char* name : { "clear.txt", "batch.txt", "hits.txt", "gamma.txt", "tiles.txt", "scene.txt", "farfloor.txt" })
	{
		SCOPED_TRACE(name);
		ProbeResult r = RunProbe(VE_PROBE_PATH, { "render-compare", std::string(VE_RENDER_SCRIPTS_DIR) + "/" + name });
		ASSERT_EQ(r.ExitCode, 0) << r.Err;
		std::istringstream out(r.Out);
		std::string word;
		long pixels = -1, differing = -1, largest = -1;
		out >> word >> pixels >> word >> differing >> word >> largest;
		EXPECT_GT(pixels, 0) << r.Out;
		EXPECT_GE(differing, 0) << r.Out;
		EXPECT_LE(differing * 200, pixels) << r.Out;
	}
}
