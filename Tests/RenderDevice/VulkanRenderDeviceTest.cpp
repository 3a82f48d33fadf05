/*
 * Checks the Vulkan render device in two ways. The rule tests call static functions for bloom
 * weights, letterboxing and log text directly, without creating a device. The probe tests run a
 * separate program on a script file and compare its exit code and printed lines, such as draw
 * counts and pixel values. The last test points the driver lookup at a file that does not exist
 * and has to restore the environment variable afterwards, because the whole test process shares
 * it.
 */
#include "RenderDevice/Vulkan/VulkanRenderDevice.h"
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	std::string Script(const std::string& name)
	{
		return std::string(VE_RENDER_SCRIPTS_DIR) + "/" + name;
	}

	// A final newline adds no empty last line and empty text gives an empty list, so callers can
	// compare the exact number of lines.
	std::vector<std::string> Lines(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream stream(text);
		std::string line;
		while (std::getline(stream, line))
			lines.push_back(line);
		return lines;
	}

	// The B G R A values of a "pixel X Y B G R A" line.
	std::vector<int> PixelValues(const std::string& line)
	{
		std::istringstream stream(line);
		std::string word;
		int x = 0, y = 0;
		stream >> word >> x >> y;
		std::vector<int> values(4);
		// A number missing from the line leaves its value at 0, since a failed extraction does not
		// throw.
		for (int& value : values)
			stream >> value;
		return values;
	}
}

TEST(VulkanRenderDeviceRules, BloomWeights)
{
	// sigma 1.5537255 at 128: centre, then +1, -1, +2, -2, +3, -3.
	std::array<float, 7> w = VulkanRenderDevice::GetBloomWeights(128);
	// The sigmas named in this test lie on one straight line from 0.6 to 2.5: 0.6 + 1.9 x 128 /
	// 255 = 1.5537.
	const float expected[7] = { 0.2625f, 0.2134f, 0.2134f, 0.1146f, 0.1146f, 0.0407f, 0.0407f };
	for (int i = 0; i < 7; i++)
		EXPECT_NEAR(w[size_t(i)], expected[i], 0.00015f) << i;
	for (uint8_t amount : { uint8_t(0), uint8_t(128), uint8_t(255) })
	{
		// The weights have to sum to 1 at both ends of the range as well, or the blur would
		// brighten or darken the picture.
		std::array<float, 7> weights = VulkanRenderDevice::GetBloomWeights(amount);
		EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0), 1.0, 1e-6) << int(amount);
	}
	// A narrow kernel at 0 (sigma 0.6) keeps most weight in the centre; a wide one at 255 (sigma 2.5) does not.
	EXPECT_GT(VulkanRenderDevice::GetBloomWeights(0)[0], 0.6f);
	EXPECT_LT(VulkanRenderDevice::GetBloomWeights(255)[0], 0.2f);
}

TEST(VulkanRenderDeviceRules, Letterbox)
{
	struct Case
	{
		int Width, Height, SceneWidth, SceneHeight;
		int X, Y, PictureWidth, PictureHeight;
	};
	// The smaller of the two scales wins. For 5 x 10 and a 2 x 3 scene that is min(2.5, 3.33) =
	// 2.5, so the height 7.5 becomes 8 and the top margin is (10 - 8) / 2 = 1.
	const Case cases[] = {
		{ 1920, 1080, 1280, 1024, 285, 0, 1350, 1080 },
		{ 800, 600, 800, 600, 0, 0, 800, 600 },
		{ 1000, 1000, 800, 400, 0, 250, 1000, 500 },
		// 3 x 1.5 = 4.5 rounds away from zero to 5; the origin (10 - 5) / 2 truncates to 2.
		{ 10, 3, 2, 2, 3, 0, 3, 3 },
		{ 9, 3, 6, 2, 0, 0, 9, 3 },
		{ 5, 10, 2, 3, 0, 1, 5, 8 },
		// An empty scene has no picture.
		{ 640, 480, 0, 0, 0, 0, 0, 0 },
	};
	for (const Case& c : cases)
	{
		LetterboxRect r = VulkanRenderDevice::GetLetterbox(c.Width, c.Height, c.SceneWidth, c.SceneHeight);
		EXPECT_EQ(r.X, c.X) << c.Width << "x" << c.Height << " " << c.SceneWidth << "x" << c.SceneHeight;
		EXPECT_EQ(r.Y, c.Y) << c.Width << "x" << c.Height << " " << c.SceneWidth << "x" << c.SceneHeight;
		EXPECT_EQ(r.Width, c.PictureWidth) << c.Width << "x" << c.Height << " " << c.SceneWidth << "x" << c.SceneHeight;
		EXPECT_EQ(r.Height, c.PictureHeight) << c.Width << "x" << c.Height << " " << c.SceneWidth << "x" << c.SceneHeight;
	}
}

TEST(VulkanRenderDeviceRules, StartLogLines)
{
	VkPhysicalDeviceProperties properties = {};
	snprintf(properties.deviceName, sizeof(properties.deviceName), "llvmpipe");
	// Packed as Vulkan does it: major from bit 22, minor from bit 12, patch below, which gives
	// 1.3.255 here.
	properties.apiVersion = (1u << 22) | (3u << 12) | 255u;
	properties.driverVersion = (25u << 22) | (0u << 12) | 7u;
	// 7 lies outside the five named device types, so the log is expected to show the bare number.
	properties.deviceType = VkPhysicalDeviceType(7);
	EXPECT_EQ(VulkanRenderDevice::GetDeviceLogLines(properties),
		(std::vector<std::string>{ "Vulkan device: llvmpipe", "Vulkan device type: 7", "Vulkan version: 1.3.255 (api) 25.0.7 (driver)" }));
	// The order follows the values 0 to 4 of VkPhysicalDeviceType, as the loop uses the index as
	// the type.
	const char* const types[] = { "other", "integrated gpu", "discrete gpu", "virtual gpu", "cpu" };
	for (int type = 0; type < 5; type++)
		EXPECT_EQ(VulkanRenderDevice::GetDeviceTypeText(type), types[type]);
}

TEST(VulkanRenderDeviceProbe, CommittedScripts)
{
	ProbeResult clear = RunProbe(VE_PROBE_PATH, { "render-device", "vulkan", Script("clear.txt") });
	ASSERT_EQ(clear.ExitCode, 0) << clear.Err;
	std::vector<std::string> lines = Lines(clear.Out);
	// Fatal on a mismatch, because lines[1] is read below.
	ASSERT_EQ(lines.size(), 2u) << clear.Out;
	EXPECT_EQ(lines[0], "draws 0");
	std::vector<int> bgra = PixelValues(lines[1]);
	const int expected[4] = { 191, 128, 64, 255 };
	// One step of tolerance per channel leaves room for rounding to eight bits.
	for (int i = 0; i < 4; i++)
		EXPECT_NEAR(bgra[size_t(i)], expected[i], 1) << lines[1];

	ProbeResult batch = RunProbe(VE_PROBE_PATH, { "render-device", "vulkan", Script("batch.txt") });
	ASSERT_EQ(batch.ExitCode, 0) << batch.Err;
	EXPECT_EQ(Lines(batch.Out), (std::vector<std::string>{ "draws 1", "pixel 16 32 0 0 255 255", "pixel 48 32 0 255 0 255" }));

	ProbeResult hits = RunProbe(VE_PROBE_PATH, { "render-device", "vulkan", Script("hits.txt") });
	ASSERT_EQ(hits.ExitCode, 0) << hits.Err;
	EXPECT_EQ(Lines(hits.Out), (std::vector<std::string>{ "draws 3", "hit 3", "draws 3", "hit 4", "draws 1", "draws 1", "hit none", "draws 3", "hit 3" }));

	ProbeResult gamma = RunProbe(VE_PROBE_PATH, { "render-device", "vulkan", Script("gamma.txt") });
	ASSERT_EQ(gamma.ExitCode, 0) << gamma.Err;
	lines = Lines(gamma.Out);
	ASSERT_EQ(lines.size(), 2u) << gamma.Out;
	bgra = PixelValues(lines[1]);
	for (int i = 0; i < 3; i++)
		EXPECT_TRUE(bgra[size_t(i)] == 180 || bgra[size_t(i)] == 181) << lines[1];

	// On blue: the opaque red tile, a shown (yellow) and a masked (blue) texel of the paletted tile, the
	// glyph's uncovered corner (blue) and its green middle, the translucent tile over blue, the line.
	std::string png = testing::TempDir() + "vulkan-tiles.png";
	// The extra argument is a path in the test's temporary folder; only the printed pixels are
	// compared here.
	ProbeResult tiles = RunProbe(VE_PROBE_PATH, { "render-device", "vulkan", Script("tiles.txt"), png });
	ASSERT_EQ(tiles.ExitCode, 0) << tiles.Err;
	EXPECT_EQ(Lines(tiles.Out), (std::vector<std::string>{ "draws 5", "pixel 30 12 0 0 255 255", "pixel 72 8 0 255 255 255", "pixel 84 8 255 0 0 255",
		"pixel 8 72 255 0 0 255", "pixel 20 84 0 255 0 255", "pixel 80 50 255 126 126 255", "pixel 100 100 255 255 255 255" }));

	ProbeResult present = RunProbe(VE_PROBE_PATH, { "render-device", "vulkan", Script("clear.txt"), "--present" });
	ASSERT_EQ(present.ExitCode, 0) << present.Err;
	EXPECT_EQ(Lines(present.Out).back(), "presented 1");
}

TEST(VulkanRenderDeviceProbe, MissingDriverFailsConstruction)
{
	const char* old = getenv("VK_ICD_FILENAMES");
	// Copied before setenv, which may invalidate the pointer that getenv returned.
	std::string saved = old ? old : "";
	setenv("VK_ICD_FILENAMES", "/nonexistent/icd.json", 1);
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "render-device", "vulkan", Script("clear.txt") });
	// A variable that was unset is removed again rather than left empty. This happens before the
	// checks, so later probes get the old setting.
	if (old)
		setenv("VK_ICD_FILENAMES", saved.c_str(), 1);
	else
		unsetenv("VK_ICD_FILENAMES");
	EXPECT_EQ(result.ExitCode, 1);
	// rfind from position 0 can match only at the start, so this tests the prefix and leaves the
	// rest of the message open.
	EXPECT_EQ(result.Err.rfind("Could not create vulkan renderer: ", 0), 0u) << result.Err;
	EXPECT_TRUE(result.Out.empty()) << result.Out;
}
