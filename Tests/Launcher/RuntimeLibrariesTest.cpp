#include "ProgramRuntimeLibraries.h"
#include "RuntimeSonames.h"
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
	const char* const Present[] = { VELTRIN_SONAME_ZIP };
	const char* const SharedAndAbsent[] = { VELTRIN_SONAME_ZIP, "libveltrin-nowhere.so.7" };
	const char* const AbsentAgain[] = { "libveltrin-nowhere.so.7", "libveltrin-elsewhere.so.2" };

	std::vector<std::string> NothingMissing()
	{
		return {};
	}
}

// A missing library is said once, with the purpose of the first table that needs it; present ones are
// not mentioned.
TEST(RuntimeLibrariesTest, EachMissingLibraryIsSaidOnceWithWhatNeedsIt)
{
	std::vector<RuntimeLibraryUse> uses = { { Present, "archives", NothingMissing }, { SharedAndAbsent, "pictures", NothingMissing },
		{ AbsentAgain, "music", NothingMissing } };
	std::vector<std::string> expected = { "Missing library libveltrin-nowhere.so.7, needed for pictures",
		"Missing library libveltrin-elsewhere.so.2, needed for music" };
	EXPECT_EQ(MissingRuntimeLibraryLines(uses), expected);
	EXPECT_EQ(MissingRuntimeLibraryLines({ uses[0] }), std::vector<std::string>());
}

// On a machine set up by scripts/deps every library the programs open is there under the soname the
// build found, so the programs start without a warning and every table loads.
TEST(RuntimeLibrariesTest, EveryTableOfTheProgramsIsFoundAndLoadsHere)
{
	EXPECT_EQ(MissingRuntimeLibraryLines(ProgramRuntimeLibraries()), std::vector<std::string>());

	ProbeResult run = RunProbe(VE_PROBE_PATH, { "libraries" });
	ASSERT_EQ(run.ExitCode, 0) << run.Err;
	std::set<std::string> files, tables;
	for (const std::string& line : OutputLines(run.Out))
	{
		SCOPED_TRACE(line);
		std::string kind = line.substr(0, line.find(' '));
		std::string rest = line.substr(kind.size() + 1);
		std::string name = rest.substr(0, rest.find(' '));
		if (kind == "file")
		{
			EXPECT_EQ(rest.substr(name.size() + 1, 1), "/");
			files.insert(name);
		}
		else
		{
			EXPECT_EQ(kind, "table");
			EXPECT_EQ(rest.substr(name.size()), " loaded");
			tables.insert(name);
		}
	}
	for (const char* soname : { VELTRIN_SONAME_ZIP, VELTRIN_SONAME_VULKAN, VELTRIN_SONAME_EGL, VELTRIN_SONAME_OPENAL, VELTRIN_SONAME_SNDFILE,
		VELTRIN_SONAME_AVCODEC, VELTRIN_SONAME_RSVG, VELTRIN_SONAME_FONTCONFIG, VELTRIN_SONAME_DBUS, VELTRIN_SONAME_SDL2 })
		EXPECT_TRUE(files.count(soname)) << soname;
	EXPECT_TRUE(tables.count(VELTRIN_SONAME_ZIP));
	EXPECT_TRUE(tables.count(std::string(VELTRIN_SONAME_AVCODEC) + "+" + VELTRIN_SONAME_AVUTIL));
	EXPECT_EQ(tables.size(), ProgramRuntimeLibraries().size());
}
