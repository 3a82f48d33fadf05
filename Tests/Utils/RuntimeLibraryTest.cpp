#include "RuntimeSonames.h"
#include "Support/EnvironmentScope.h"
#include "Support/TestFiles.h"
#include "VeltrinFoundation/RuntimeLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
	using ZipOpen = void*(const char*, int, int*);
}

// What keeps a table from loading is named: each library that does not open, else the first function
// that the opened ones lack.
TEST(RuntimeLibraryTest, MissingNamesTheLibrariesThatDidNotOpenElseTheFunction)
{
	RuntimeLibrary withoutLibrary{ VELTRIN_SONAME_ZIP, "libveltrin-nowhere.so.7" };
	ZipOpen* open = nullptr;
	withoutLibrary.Find(open, "zip_open");
	EXPECT_NE(open, nullptr);
	EXPECT_FALSE(withoutLibrary.AllFound);
	EXPECT_EQ(withoutLibrary.Missing, std::vector<std::string>{ "libveltrin-nowhere.so.7" });

	RuntimeLibrary withoutFunction{ VELTRIN_SONAME_ZIP };
	withoutFunction.Find(open, "zip_open");
	EXPECT_TRUE(withoutFunction.AllFound);
	withoutFunction.Find(open, "zip_veltrin_nothing");
	withoutFunction.Find(open, "zip_veltrin_nothing_either");
	EXPECT_EQ(open, nullptr);
	EXPECT_FALSE(withoutFunction.AllFound);
	EXPECT_EQ(withoutFunction.Missing, std::vector<std::string>{ "zip_veltrin_nothing" });
}

// The start-up check finds libraries as the loader would, without loading them: through LD_LIBRARY_PATH
// first, then the loader's cache; a file of that name that is no library of this program's kind does
// not count.
TEST(RuntimeLibraryTest, FindsALibraryFileWhereTheLoaderWouldWithoutLoadingIt)
{
	std::string installed = FindRuntimeLibraryFile(VELTRIN_SONAME_ZIP);
	ASSERT_FALSE(installed.empty());
	EXPECT_EQ(std::filesystem::path(installed).filename(), VELTRIN_SONAME_ZIP);
	EXPECT_TRUE(std::filesystem::is_regular_file(installed));
	EXPECT_EQ(FindRuntimeLibraryFile("libveltrin-nowhere.so.7"), "");

	TempFolder folder;
	std::filesystem::copy_file(installed, folder.Root / "libveltrin-copy.so.3");
	WriteTestFile(folder.Path("libveltrin-text.so.1"), "not a library at all, but long enough for a header");
	{
		EnvironmentScope path("LD_LIBRARY_PATH", ("/nonexistent:" + folder.Root.string()).c_str());
		EXPECT_EQ(FindRuntimeLibraryFile("libveltrin-copy.so.3"), folder.Path("libveltrin-copy.so.3"));
		EXPECT_EQ(FindRuntimeLibraryFile("libveltrin-text.so.1"), "");
		EXPECT_EQ(FindRuntimeLibraryFile(VELTRIN_SONAME_ZIP), installed);
	}
	EXPECT_EQ(FindRuntimeLibraryFile("libveltrin-copy.so.3"), "");
}
