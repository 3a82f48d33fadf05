/*
 * Checks the Unix resource loader in two ways: by calling it inside this process and by running
 * the probe program and reading its status and output. File and font-name tests build their own
 * temporary folder, while the system-font tests turn a settings key into a font file and compare
 * that file with what LoadFont returns. The backend of the settings library is chosen through the
 * environment before it is first needed, by a fixture for calls in this process and by scoped
 * variables for the probe.
 */
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "VeltrinWidgets/Core/ResourceLoaderUnix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
	// A normal return gives "no error", so comparing the result with an expected message also
	// fails when nothing was thrown. Exceptions other than std::runtime_error pass through to the
	// caller.
	std::string ErrorOf(const std::function<void()>& action)
	{
		try
		{
			action();
		}
		catch (const std::runtime_error& e)
		{
			return e.what();
		}
		return "no error";
	}

	// Sets an environment variable for one scope; the old value comes back afterwards.
	class ScopedEnvironment
	{
	public:
		// Keeps only the pointer to the name, which must outlive the object; the callers here pass
		// string literals.
		ScopedEnvironment(const char* name, const std::string& value) : Name(name)
		{
			// The old value is copied before setenv runs, because the pointer from getenv may not
			// survive a change to the variable.
			if (const char* old = std::getenv(name))
				Old = old;
			setenv(name, value.c_str(), 1);
		}
		~ScopedEnvironment()
		{
			// A variable that was unset is removed again, not left as an empty string, since
			// programs can tell the two apart.
			if (Old)
				setenv(Name, Old->c_str(), 1);
			else
				unsetenv(Name);
		}

	private:
		const char* Name;
		std::optional<std::string> Old;
	};

	// The settings library picks its backend once per process: the in-memory one serves the schema's
	// defaults and never talks to a desktop session.
	class DesktopFonts : public testing::Test
	{
	protected:
		static void SetUpTestSuite() { setenv("GSETTINGS_BACKEND", "memory", 1); }
	};

	bool IsFontFile(const std::vector<uint8_t>& bytes)
	{
		if (bytes.size() < 4)
			return false;
		std::string tag(bytes.begin(), bytes.begin() + 4);
		// The explicit length of 4 matters: the first tag starts with a zero byte, at which a
		// plain literal would end.
		return tag == std::string("\0\1\0\0", 4) || tag == "true" || tag == "OTTO" || tag == "ttcf";
	}
}

TEST(ResourceLoaderUnix, ReadsWholeFilesAndNamesTheOnesItCannot)
{
	TempFolder folder;
	WriteTestFile(folder.Path("a.bin"), std::string("\0\1\2\3", 4));
	WriteTestFile(folder.Path("empty"), "");
	ResourceLoaderUnix loader;
	EXPECT_EQ(loader.ReadAllBytes(folder.Path("a.bin")), (std::vector<uint8_t>{ 0, 1, 2, 3 }));
	EXPECT_TRUE(loader.ReadAllBytes(folder.Path("empty")).empty());
	EXPECT_EQ(ErrorOf([&] { loader.ReadAllBytes(folder.Path("missing")); }), "Could not open: " + folder.Path("missing"));
	// A folder is a case of its own, because on Unix opening one for reading can succeed and only
	// the read fails.
	EXPECT_EQ(ErrorOf([&] { loader.ReadAllBytes(folder.Root.string()); }), "Could not open: " + folder.Root.string());
}

// Names other than the two system names, even "System", are font files: N.ttf from the current folder,
// read through the loader's own ReadAllBytes.
TEST(ResourceLoaderUnix, OtherFontNamesAreTtfFilesOfTheCurrentFolder)
{
	struct Recording : ResourceLoaderUnix
	{
		std::vector<uint8_t> ReadAllBytes(const std::string& name) override
		{
			// Recorded before the read, so names whose read throws are in the list too.
			Names.push_back(name);
			return ResourceLoaderUnix::ReadAllBytes(name);
		}
		std::vector<std::string> Names;
	};

	TempFolder folder;
	WriteTestFile(folder.Path("Serif.ttf"), "font");
	std::filesystem::path before = std::filesystem::current_path();
	std::filesystem::current_path(folder.Root);
	Recording loader;
	std::vector<SingleFontData> fonts = loader.LoadFont("Serif");
	std::string systemError = ErrorOf([&] { loader.LoadFont("System"); });
	std::string emptyError = ErrorOf([&] { loader.LoadFont(""); });
	// Restored before the first ASSERT, which would leave the function and keep later tests in
	// this folder.
	std::filesystem::current_path(before);

	ASSERT_EQ(fonts.size(), 1u);
	EXPECT_EQ(fonts[0].FontData, (std::vector<uint8_t>{ 'f', 'o', 'n', 't' }));
	EXPECT_EQ(fonts[0].Language, "");
	EXPECT_EQ(systemError, "Could not open: System.ttf");
	EXPECT_EQ(emptyError, "Could not open: .ttf");
	EXPECT_EQ(loader.Names, (std::vector<std::string>{ "Serif.ttf", "System.ttf", ".ttf" }));
}

TEST_F(DesktopFonts, SystemAndMonospaceComeFromTheSettingsThroughFontconfig)
{
	ResourceLoaderUnix loader;
	const struct
	{
		const char* Name;
		const char* Key;
	} fonts[] = { { "system", "font-name" }, { "monospace", "monospace-font-name" } };
	for (const auto& font : fonts)
	{
		SCOPED_TRACE(font.Name);
		std::string setting = ResourceLoaderUnix::GetFontSetting(font.Key);
		EXPECT_FALSE(setting.empty());
		std::string file = ResourceLoaderUnix::FindFontFile(setting);
		ASSERT_FALSE(file.empty());
		std::vector<SingleFontData> loaded = loader.LoadFont(font.Name);
		ASSERT_EQ(loaded.size(), 1u);
		EXPECT_EQ(loaded[0].Language, "");
		EXPECT_TRUE(IsFontFile(loaded[0].FontData));
		// LoadFont must give the bytes of the very file that the setting leads to, not just some
		// valid font.
		EXPECT_EQ(loaded[0].FontData, ResourceLoaderUnix::ReadFile(file));
	}
}

TEST_F(DesktopFonts, UnknownFamiliesGetFontconfigsBestSubstitute)
{
	std::string file = ResourceLoaderUnix::FindFontFile("No Such Family Anywhere 11");
	ASSERT_FALSE(file.empty());
	EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

// Asking the settings library for a key its schema lacks would end the process; it is an error instead.
TEST_F(DesktopFonts, MissingKeyIsAnError)
{
	EXPECT_EQ(ErrorOf([] { ResourceLoaderUnix::GetFontSetting("no-such-font-key"); }), "Could not get gtk font property");
	EXPECT_EQ(ErrorOf([] { ResourceLoaderUnix::GetFontSetting("text-scaling-factor"); }), "Could not get gtk font property");
}

// The holder's first loader is the file and system-font one; run in a fresh process, where nothing has
// installed another yet.
TEST(ResourceLoaderDeathTest, StartsWithTheUnixLoader)
{
	// This style starts the test program afresh for the child; the default one forks and would
	// inherit a loader set by an earlier test.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The child reports only through its exit code: 0 needs both a Unix loader at the start and an
	// exception from Get after Set(nullptr).
	EXPECT_EXIT(
		{
			bool isUnix = dynamic_cast<ResourceLoaderUnix*>(ResourceLoader::Get()) != nullptr;
			ResourceLoader::Set(nullptr);
			bool throws = false;
			try
			{
				ResourceLoader::Get();
			}
			catch (const std::runtime_error&)
			{
				throws = true;
			}
			std::exit(isUnix && throws ? 0 : 1);
		},
		testing::ExitedWithCode(0), "");
}

TEST(ResourceLoaderProbe, SystemFontPrintsSettingBytesAndFormat)
{
	ScopedEnvironment backend("GSETTINGS_BACKEND", "memory");
	for (const char* name : { "system", "monospace" })
	{
		SCOPED_TRACE(name);
		ProbeResult result = RunProbe(VE_PROBE_PATH, { "system-font", name });
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		std::istringstream lines(result.Out);
		std::string setting, bytes, format;
		std::getline(lines, setting);
		std::getline(lines, bytes);
		std::getline(lines, format);
		// rfind with position 0 tests for a prefix. "setting " has 8 characters, so a longer line
		// has a value after it.
		EXPECT_EQ(setting.rfind("setting ", 0), 0u) << setting;
		EXPECT_GT(setting.size(), 8u);
		// An ASSERT, because substr(6) and stoll below throw on a line without the prefix and a
		// number.
		ASSERT_EQ(bytes.rfind("bytes ", 0), 0u) << bytes;
		EXPECT_GT(std::stoll(bytes.substr(6)), 0);
		EXPECT_TRUE(format == "format truetype" || format == "format opentype") << format;
	}
}

TEST(ResourceLoaderProbe, MissingSchemaFailsWithoutEndingTheProcessAbruptly)
{
	TempFolder empty;
	ScopedEnvironment backend("GSETTINGS_BACKEND", "memory");
	// Both places where schemas are searched for lead to an empty folder, so none can be found.
	ScopedEnvironment schemas("GSETTINGS_SCHEMA_DIR", empty.Root.string());
	ScopedEnvironment data("XDG_DATA_DIRS", empty.Root.string());
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "system-font", "monospace" });
	EXPECT_EQ(result.ExitCode, 1);
	EXPECT_EQ(result.Err, "Could not get gtk font property\n");
}
