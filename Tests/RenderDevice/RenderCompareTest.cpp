#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace
{
	// The probes draw through lavapipe and llvmpipe, whose worker threads may still be winding down when
	// the leak checker stops the probe's threads at exit; that race now and then kills the checker and
	// fails a probe that drew right. The drivers draw on the calling thread in the probes this test
	// starts (the same pixels); the test's own process keeps its setting.
	class SingleThreadedDrivers
	{
	public:
		SingleThreadedDrivers()
		{
			if (const char* value = std::getenv("LP_NUM_THREADS"))
				Saved = value;
			setenv("LP_NUM_THREADS", "0", 1);
		}
		~SingleThreadedDrivers()
		{
			if (Saved)
				setenv("LP_NUM_THREADS", Saved->c_str(), 1);
			else
				unsetenv("LP_NUM_THREADS");
		}
		SingleThreadedDrivers(const SingleThreadedDrivers&) = delete;
		SingleThreadedDrivers& operator=(const SingleThreadedDrivers&) = delete;

	private:
		std::optional<std::string> Saved;
	};
}

// Each committed device call script drawn on the Vulkan device (lavapipe) and the OpenGL device
// (llvmpipe): at most 0.5% of the pixels may differ by more than 2 in a channel (polygon edges).
TEST(RenderCompareTest, CommittedScriptsMatchOnBothDevices)
{
	SingleThreadedDrivers drivers;
	for (const char* name : { "clear.txt", "batch.txt", "hits.txt", "gamma.txt", "tiles.txt", "scene.txt" })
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
