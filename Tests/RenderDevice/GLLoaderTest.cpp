/*
 * Checks the entry-point loader from two sides. The first test reads the compiled-in table of core
 * versions directly. The second runs the probe program once per case and compares the text it
 * prints: the first two lines whole, then the extension lines that FlagLines lets through.
 */
#include "RenderDevice/OpenGL/GLEntryPoints.h"
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The entry-point loader on the probe's fake lookup: what stays missing, how the extension list is read.

namespace
{
	// Keeps the extension lines whose flag is not 0, in printed order. The output has to end in a
	// newline, because each step moves to just past the one found.
	std::string FlagLines(const std::string& out)
	{
		std::string flags;
		size_t start = 0;
		while (start < out.size())
		{
			size_t end = out.find('\n', start);
			std::string line = out.substr(start, end - start);
			// The prefix test comes first: it guarantees at least ten characters, so taking the
			// last two is in range.
			if (line.rfind("extension ", 0) == 0 && line.substr(line.size() - 2) != " 0")
				flags += line + "\n";
			start = end + 1;
		}
		return flags;
	}
}

TEST(GLLoaderTest, CoreSetHasTheRegistryCounts)
{
	// Each pair is major * 10 + minor and the number of entry points in that set, so 45 is OpenGL
	// 4.5 with 110.
	const std::pair<int, int> counts[] = { { 10, 306 }, { 11, 30 }, { 12, 4 }, { 13, 46 }, { 14, 47 }, { 15, 19 }, { 20, 93 }, { 21, 6 }, { 30, 84 },
		{ 31, 12 }, { 32, 19 }, { 33, 28 }, { 40, 46 }, { 41, 88 }, { 42, 12 }, { 43, 43 }, { 44, 9 }, { 45, 110 } };
	int total = 0;
	// Stops the test on a mismatch, since the loop indexes both arrays with one counter.
	ASSERT_EQ(std::size(GLCoreEntryPoints), std::size(counts));
	for (size_t i = 0; i < std::size(counts); i++)
	{
		EXPECT_EQ(GLCoreEntryPoints[i].Major * 10 + GLCoreEntryPoints[i].Minor, counts[i].first);
		EXPECT_EQ(GLCoreEntryPoints[i].Count, counts[i].second) << counts[i].first;
		total += GLCoreEntryPoints[i].Count;
	}
	EXPECT_EQ(total, 1002);
	EXPECT_EQ(GLCoreEntryPointCount, 1002);
}

TEST(GLLoaderTest, ResultAndExtensionFlags)
{
	struct Case
	{
		std::vector<std::string> Args;
		// 0 when a query the loader depends on is missing, otherwise 1 plus the missing core
		// commands: two hidden give 3. Hidden extension-only commands raise just their extension's
		// flag.
		int Result;
		const char* Flags;
	};
	const std::string longWord(256, 'x');
	const Case cases[] = {
		{ {}, 1, "" },
		{ { "--missing", "glAccum,glBegin" }, 3, "" },
		{ { "--missing", "glGetIntegerv" }, 0, "" },
		// Names match exactly: the lower-case word marks nothing.
		{ { "--extensions", "GL_KHR_debug gl_khr_debug" }, 1, "extension GL_KHR_debug 1\n" },
		// One missing entry point of an extension: flag 2. glObjectLabel is a core command too.
		{ { "--extensions", "GL_KHR_debug GL_ARB_texture_compression", "--missing", "glObjectLabel,glCompressedTexImage1DARB,glGetCompressedTexImageARB" }, 2,
			"extension GL_ARB_texture_compression 3\nextension GL_KHR_debug 2\n" },
		{ { "--extensions", "GL_ARB_texture_compression" }, 1, "extension GL_ARB_texture_compression 1\n" },
		{ { "--extensions", "GL_ARB_texture_rectangle GL_EXT_texture_compression_s3tc GL_EXT_texture_filter_anisotropic GL_EXT_texture_sRGB" }, 1,
			"extension GL_ARB_texture_rectangle 1\nextension GL_EXT_texture_compression_s3tc 1\nextension GL_EXT_texture_filter_anisotropic 1\nextension GL_EXT_texture_sRGB 1\n" },
		// Without glGetStringi (a 3.0 command, so counted) the extension string is split at blanks.
		{ { "--no-getstringi", "--extension-string", "GL_KHR_debug  GL_KHR_debug GL_EXT_texture_sRGB" }, 2,
			"extension GL_EXT_texture_sRGB 1\nextension GL_KHR_debug 1\n" },
		{ { "--no-getstringi", "--missing", "glGetString" }, 0, "" },
		// A word of 256 characters ends the scan; one of 255 is still compared.
		{ { "--no-getstringi", "--extension-string", "GL_KHR_debug " + longWord + " GL_EXT_texture_sRGB" }, 2, "extension GL_KHR_debug 1\n" },
		{ { "--no-getstringi", "--extension-string", longWord.substr(1) + " GL_EXT_texture_sRGB" }, 2, "extension GL_EXT_texture_sRGB 1\n" },
	};
	for (const Case& c : cases)
	{
		std::vector<std::string> args = { "gl-loader" };
		args.insert(args.end(), c.Args.begin(), c.Args.end());
		SCOPED_TRACE(args.size() > 1 ? args[1] + " " + (args.size() > 2 ? args[2].substr(0, 40) : "") : "");
		ProbeResult r = RunProbe(VE_PROBE_PATH, args);
		ASSERT_EQ(r.ExitCode, 0) << r.Err;
		// "core 1002" and its newline fill positions 0 to 9, so searching from 10 finds the end of
		// the result line.
		EXPECT_EQ(r.Out.substr(0, r.Out.find('\n', 10) + 1), "core 1002\nresult " + std::to_string(c.Result) + "\n");
		EXPECT_EQ(FlagLines(r.Out), c.Flags);
	}
}
