/*
 * Runs the probe's load-all command on a prepared game folder and checks its exit code, its
 * printed figures and its error text. LoadAll turns the folder into a command line, and
 * ReadFigures turns the output back into numbers for each package, which are then held against
 * each other and against the totals.
 */
#include "Package/PackageManagerTestSupport.h"

#include "Support/ProbeRun.h"

#include <cstdio>
#include <sstream>

namespace
{
	// Takes game, engine and build from the folder's own Info, so that the probe sets up the game
	// the folder was made for.
	ProbeResult LoadAll(const FakeGameFolder& game, std::vector<std::string> extra = {})
	{
		std::vector<std::string> args = { "load-all", game.Root.string(), "--game", game.Info.GameName, "--engine",
			std::to_string(game.Info.EngineVersion), "--build", std::to_string(game.Info.BuildVersion) };
		args.insert(args.end(), extra.begin(), extra.end());
		return RunProbe(VE_PROBE_PATH, args);
	}

	// The -1 marks a figure that was not read. A package without a line gets such an entry from
	// the map's operator[], and the check for more than 0 exports then fails.
	struct Figures
	{
		int Exports = -1, Loaded = -1, Failed = -1;
	};

	// The figures of the "package ..." lines by package name, and of the closing "total" line under "".
	std::map<std::string, Figures> ReadFigures(const std::string& out, int& totalPackages)
	{
		std::map<std::string, Figures> figures;
		std::istringstream lines(out);
		std::string line;
		// One more than the 255 characters the scan may store, which leaves room for the closing
		// zero.
		char name[256];
		while (std::getline(lines, line))
		{
			Figures f;
			if (std::sscanf(line.c_str(), "package %255s exports %d loaded %d failed %d", name, &f.Exports, &f.Loaded, &f.Failed) == 4)
				figures[name] = f;
			else if (std::sscanf(line.c_str(), "total packages %d exports %d loaded %d failed %d", &totalPackages, &f.Exports, &f.Loaded, &f.Failed) == 4)
				figures[""] = f;
		}
		return figures;
	}

	// A package whose object Orphan is of a class from a package the folder lacks.
	ScriptPackageBuilder BuildOrphans()
	{
		ScriptPackageBuilder pkg;
		// Orphan cannot find its class and Fine can, so the package gives 2 exports, 1 loaded and
		// 1 failed: one bad object does not stop the next.
		pkg.AddObject(pkg.ClassImport("Absent", "Gone"), "Orphan");
		pkg.AddObject(pkg.ClassImport("Core", "Object"), "Fine");
		return pkg;
	}
}

TEST(PackageManagerProbeTest, LoadAllLoadsEveryExportAndNamesMissingPackages)
{
	FakeGameFolder game;
	game.WritePackage("System/Core.u", BuildMiniCore().B);
	game.WritePackage("System/TestPkg.u", BuildTestPkg().B);
	game.WritePackage("Textures/Orphans.utx", BuildOrphans().B);
	game.Write("System/Broken.u", "not a package");
	std::map<std::string, std::string> before = game.Snapshot();

	ProbeResult result = LoadAll(game, { "--sub", "0" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_EQ(game.Snapshot(), before) << "loading writes nothing";

	const std::string& out = result.Out;
	int totalPackages = 0;
	std::map<std::string, Figures> figures = ReadFigures(out, totalPackages);
	for (const char* complete : { "Core", "Engine", "TestPkg" })
	{
		SCOPED_TRACE(complete);
		EXPECT_GT(figures[complete].Exports, 0);
		EXPECT_EQ(figures[complete].Loaded, figures[complete].Exports);
		EXPECT_EQ(figures[complete].Failed, 0);
	}
	EXPECT_NE(out.find("package Orphans exports 2 loaded 1 failed 1\n"
					   "failed Orphans.Orphan (Gone): Could not find package Absent (loading Gone Orphan of package Orphans)\n"),
		std::string::npos)
		<< out;
	// A file that is no package still gets its line. It has no exports, and the failure counts for
	// the package itself.
	EXPECT_NE(out.find("package Broken exports 0 loaded 0 failed 1\nfailed Broken (Package): "), std::string::npos) << out;

	// The totals close the output and add up the package lines.
	EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1, 15), "total packages ");
	// Four packages are written above, and FakeGameFolder adds Engine, Fire and IpDrv.
	EXPECT_EQ(totalPackages, 7);
	Figures sum;
	// Set to 0 first, since Figures starts at -1 and would make each sum one too small.
	sum.Exports = sum.Loaded = sum.Failed = 0;
	for (const auto& [name, f] : figures)
	{
		// The empty name holds the totals themselves, which must not be added to the sum they are
		// compared with.
		if (name.empty())
			continue;
		sum.Exports += f.Exports;
		sum.Loaded += f.Loaded;
		sum.Failed += f.Failed;
	}
	EXPECT_EQ(figures[""].Exports, sum.Exports);
	EXPECT_EQ(figures[""].Loaded, sum.Loaded);
	// Orphan and the unreadable Broken.
	EXPECT_EQ(figures[""].Failed, 2);
}

TEST(PackageManagerProbeTest, LoadAllFailsWhenTheManagerCannotBeBuilt)
{
	FakeGameFolder game;
	game.Remove("System/Default.ini");
	ProbeResult result = LoadAll(game);
	EXPECT_EQ(result.ExitCode, 1);
	// Nothing is printed before the manager stands, so the output stays empty and the reason goes
	// to the error text.
	EXPECT_EQ(result.Out, "");
	EXPECT_NE(result.Err.find("Could not open " + game.Path("System/Default.ini")), std::string::npos) << result.Err;

	// Engine and build are left out here. The exit code is 1 as for a failed set-up, so only the
	// error text tells the two apart.
	ProbeResult usage = RunProbe(VE_PROBE_PATH, { "load-all", game.Root.string(), "--game", "UnrealTournament" });
	EXPECT_EQ(usage.ExitCode, 1);
	EXPECT_NE(usage.Err.find("usage: load-all"), std::string::npos) << usage.Err;
}
