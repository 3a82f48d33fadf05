#include "Support/FakeGameFolder.h"
#include "Support/ProbeRun.h"
#include "Support/ScriptPackageBuilder.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
	constexpr uint32_t Config = 0x00004000;

	// A game folder whose System holds Cfg, a config class with its value in the game's ini, and an empty
	// package folder of the caller's own beside it.
	struct GameFolderProbeTest : testing::Test
	{
		FakeGameFolder Game { "UnrealTournament", 436 };
		TempFolder Own;

		GameFolderProbeTest()
		{
			ScriptPackageBuilder cfg;
			cfg.ClassFlags = 0x00000004;
			cfg.AddClass("Settings", cfg.ClassImport("Core", "Object"), { { "IntProperty", "Count", 1, Config } },
				[](TaggedPropertyWriter& tags) { tags.Int("Count", 1); });
			Game.WritePackage("System/Cfg.u", cfg.B);
			Game.WriteIni("UnrealTournament.ini", FakeGameFolder::StandardSystemIni() + "\n[Cfg.Settings]\nCount=12\n");
		}

		ProbeResult Run(const std::string& command, const std::vector<std::string>& rest, bool withRoot = true) const
		{
			std::vector<std::string> args = { command };
			if (withRoot)
				args.insert(args.end(), { "--root", Game.Root.string(), "--game", "UnrealTournament", "--engine", "436", "--build", "436" });
			args.insert(args.end(), rest.begin(), rest.end());
			return RunProbe(VE_PROBE_PATH, args);
		}
	};
}

TEST_F(GameFolderProbeTest, ObjectDumpReadsTheGameFolder)
{
	ProbeResult dump = Run("object-dump", { Own.Root.string(), "Cfg", "Settings" });
	ASSERT_EQ(dump.ExitCode, 0) << dump.Err;
	EXPECT_NE(dump.Out.find("\nCount = 12\n"), std::string::npos) << dump.Out;

	// Without the game folder only the package folder is searched.
	ProbeResult bare = Run("object-dump", { Own.Root.string(), "Cfg", "Settings" }, false);
	EXPECT_EQ(bare.ExitCode, 1);
	EXPECT_EQ(bare.Err, "Could not find package Cfg\n");
}

TEST_F(GameFolderProbeTest, RoundTripReadsTheNamedFileWithTheGamesPackages)
{
	// A copy outside the game folder is the package read, though System holds one of the same name.
	std::filesystem::copy_file(Game.Path("System/Cfg.u"), Own.Path("Cfg.u"));
	std::string out = Own.Path("Saved.u");
	ProbeResult saved = Run("package-roundtrip", { Own.Path("Cfg.u"), out });
	ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
	EXPECT_EQ(saved.Out.rfind("saved ", 0), 0u) << saved.Out;
	EXPECT_TRUE(std::filesystem::is_regular_file(out));

	ProbeResult usage = Run("package-roundtrip", { Own.Path("Cfg.u") });
	EXPECT_EQ(usage.ExitCode, 1);
	EXPECT_EQ(usage.Err.rfind("usage: package-roundtrip", 0), 0u);
}

TEST_F(GameFolderProbeTest, OffsetsSummaryOpensTheGameFolder)
{
	ProbeResult summary = Run("offsets-summary", {});
	ASSERT_EQ(summary.ExitCode, 0) << summary.Err;
	EXPECT_NE(summary.Out.find("\nresolved records "), std::string::npos) << summary.Out;
}
