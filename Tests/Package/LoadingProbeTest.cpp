/*
 * Runs the probe program's object-dump command on packages written to a temporary folder and
 * compares its exit code, output and error output. Setup puts Core.u in the folder first, each
 * test then saves its own package beside it, and Dump starts the probe on that folder. One test
 * covers dumps that succeed, the other packages whose load must fail.
 */
#include "Support/ScriptPackageBuilder.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

namespace
{
	class LoadingProbeTest : public ::testing::Test
	{
	protected:
		void SetUp() override { BuildMiniCore().Save(Folder.Path("Core.u")); }

		ProbeResult Dump(const std::string& package, const std::string& object)
		{
			return RunProbe(VE_PROBE_PATH, { "object-dump", Folder.Root.string(), package, object });
		}

		TempFolder Folder;
	};
}

TEST_F(LoadingProbeTest, ObjectDumpPrintsEveryPropertyAndLogsUnknownTags)
{
	BuildTestPkg().Save(Folder.Path("TestPkg.u"));
	ProbeResult result = Dump("TestPkg", "Thing0");
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// The whole text is compared, so the order of the properties and the number format count as
	// well.
	EXPECT_EQ(result.Out,
		"TestPkg.Thing0 (class Thing)\n"
		"ObjectInternal[0] = 0\n"
		"ObjectInternal[1] = 0\n"
		"ObjectInternal[2] = 0\n"
		"ObjectInternal[3] = 0\n"
		"ObjectInternal[4] = 0\n"
		"ObjectInternal[5] = 0\n"
		"Outer = None\n"
		"ObjectFlags = 0\n"
		"Name = Thing0\n"
		"Class = Class'TestPkg.Thing'\n"
		"Health = 100\n"
		"Names[0] = None\n"
		"Names[1] = Beta\n"
		"Names[2] = None\n"
		"Names[3] = None\n"
		"bA = True\n"
		"bB = False\n"
		"bC = True\n"
		"Location = (X=1.000000, Y=2.500000, Z=-3.000000)\n"
		"Counts = [4, 5]\n"
		"Title = \"Hello\"\n");
	EXPECT_NE(result.Err.find("log: Skipping unknown property Bogus\n"), std::string::npos) << result.Err;

	// A class prints its defaults.
	ProbeResult defaults = Dump("TestPkg", "Thing");
	ASSERT_EQ(defaults.ExitCode, 0) << defaults.Err;
	EXPECT_EQ(defaults.Out.substr(0, defaults.Out.find('\n')), "TestPkg.Thing (class Class)");
	EXPECT_NE(defaults.Out.find("\nHealth = 100\nNames[0] = None\n"), std::string::npos) << defaults.Out;
}

TEST_F(LoadingProbeTest, BrokenPackagesFailWithOneLine)
{
	struct Case
	{
		const char* Name;
		std::function<void(ScriptPackageBuilder&)> Build;
		const char* Error;
	};
	const Case cases[] = {
		{ "cyclic class chain", [](ScriptPackageBuilder& pkg) {
			int32_t a = pkg.AddClass("Loop", 0, {});
			int32_t b = pkg.AddClass("LoopB", a, {});
			// The loop is closed afterwards, since b has no number until a exists: Loop's base is
			// now LoopB, whose base is Loop.
			pkg.B.Export(a).Super = b;
			pkg.AddObject(a, "Thing0");
		}, "Cyclic class or base class chain at Broken.Loop\n" },
		{ "class from a missing package", [](ScriptPackageBuilder& pkg) {
			pkg.AddObject(pkg.ClassImport("Nowhere", "Gone"), "Thing0");
		}, "Could not find package Nowhere (loading Class Nowhere.Gone imported by package Broken)\n" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		ScriptPackageBuilder pkg;
		c.Build(pkg);
		// Each case overwrites the same file, so the dump below reads this case's package.
		pkg.Save(Folder.Path("Broken.u"));
		ProbeResult result = Dump("Broken", "Thing0");
		EXPECT_EQ(result.ExitCode, 1);
		EXPECT_EQ(result.Out, "");
		// An exact match, so a second line of error output would fail the test.
		EXPECT_EQ(result.Err, c.Error);
	}
}
