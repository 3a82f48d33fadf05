/*
 * Builds small synthetic game folders and checks that the engine's package loading and the
 * separate probe program can use them. The in-process tests make a MiniGame, construct a
 * PackageManager from its Info, then look up classes and objects and read the global PropOffsets_
 * tables. The others run the probe through RunProbe and judge it by exit code, captured output and
 * the files it leaves on disk. The offset tables are process-wide, so they are read only after the
 * manager for the game in question has been constructed.
 */
#include "Support/MiniGame.h"

#include "Package/Package.h"
#include "Package/PackageManager.h"
#include "Support/ProbeRun.h"
#include "UObject/PropertyOffsets.h"
#include "UObject/UClass.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace
{
	// Splits on newlines, and a final newline adds no empty entry: "a\nb\n" gives two lines. Empty
	// text gives an empty vector, so at(0) on it throws and fails the calling test.
	std::vector<std::string> Lines(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream in(text);
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}
}

TEST(MiniGameTest, EngineClassesResolveTheOffsetsTheEngineLinksThrough)
{
	MiniGame game;
	PackageManager packages(game.Info);
	EXPECT_NE(packages.GetPackage(NameString("Engine"))->GetClass(NameString("Console")), nullptr);
	EXPECT_NE(packages.GetPackage(NameString("Engine"))->GetUObject(NameString("Texture"), NameString("DefaultTexture")), nullptr);
	// A default-constructed PropertyDataOffset serves as the unresolved mark, so differing from it
	// means the property was found.
	EXPECT_NE(PropOffsets_Console.Viewport.DataOffset, PropertyDataOffset().DataOffset);
	EXPECT_NE(PropOffsets_Canvas.Viewport.DataOffset, PropertyDataOffset().DataOffset);
	EXPECT_NE(PropOffsets_Player.Console.DataOffset, PropertyDataOffset().DataOffset);
	EXPECT_NE(PropOffsets_LevelInfo.bBegunPlay.DataOffset, PropertyDataOffset().DataOffset);
	// This also requires that no offset lingers from a Deus Ex game loaded earlier in the same
	// process.
	EXPECT_EQ(PropOffsets_GC.Canvas.DataOffset, PropertyDataOffset().DataOffset); // not Deus Ex
	EXPECT_EQ(packages.Config().GetIniValue(NameString("System"), NameString("Engine.Engine"), NameString("Console")), "Engine.Console");
}

TEST(MiniGameTest, DeusExAddsItsClassesInTheirPackages)
{
	// The same name, engine and build values are passed to the probe as --game, --engine and
	// --build in the next test.
	MiniGame game({ "DeusEx", 500, 1112 });
	PackageManager packages(game.Info);
	EXPECT_NE(packages.GetPackage(NameString("Extension"))->GetClass(NameString("GC")), nullptr);
	EXPECT_NE(packages.GetPackage(NameString("DeusEx"))->GetClass(NameString("DeusExSaveInfo")), nullptr);
	EXPECT_NE(packages.GetPackage(NameString("DeusExConText"))->GetUObject(NameString("ConversationMissionList"), NameString("ConMissionList")), nullptr);
	EXPECT_NE(PropOffsets_GC.Canvas.DataOffset, PropertyDataOffset().DataOffset);
	EXPECT_NE(PropOffsets_DeusExSaveInfo.MapName.DataOffset, PropertyDataOffset().DataOffset);
}

TEST(MiniGameTest, ProbeWritesTheFolderWithAnExecutableNamedAfterTheGame)
{
	TempFolder folder;
	std::string root = (folder.Root / "game").string();
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "fixture-game", root, "--game", "DeusEx", "--engine", "500", "--build", "1112" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	std::vector<std::string> lines = Lines(result.Out);
	for (const char* file : { "System/DeusEx.exe", "System/DeusEx.ini", "System/Engine.u", "System/DeusExConText.u" })
	{
		SCOPED_TRACE(file);
		EXPECT_NE(std::find(lines.begin(), lines.end(), "wrote " + root + "/" + file), lines.end());
		EXPECT_TRUE(std::filesystem::is_regular_file(root + "/" + file));
	}
	// rfind with position 0 can match only at the start of the line, so this is a prefix test: any
	// output line other than a "wrote" line under root fails.
	for (const std::string& line : lines)
		EXPECT_EQ(line.rfind("wrote " + root + "/", 0), 0u) << line;

	// The option ends the argument list without its value, which must give exit code 1.
	EXPECT_EQ(RunProbe(VE_PROBE_PATH, { "fixture-game", root, "--engine" }).ExitCode, 1);
}

TEST(MiniGameTest, LauncherSettingsProbeReadsTheFileOfHome)
{
	TempFolder home;
	const char* oldHome = std::getenv("HOME");
	// Copied because the pointer from getenv may no longer be valid once setenv or unsetenv
	// changes the variable.
	std::string savedHome = oldHome ? oldHome : "";
	setenv("HOME", home.Root.c_str(), 1);
	// Has to run before the settings file is created, as it covers the case of a home without one.
	ProbeResult missing = RunProbe(VE_PROBE_PATH, { "launcher-settings" });
	std::filesystem::create_directories(home.Root / ".config" / "VeltrinEngine");
	WriteTestFile((home.Root / ".config" / "VeltrinEngine" / "Settings.json").string(), R"({"RenderDevice":{"Type":3}})");
	ProbeResult openGL = RunProbe(VE_PROBE_PATH, { "launcher-settings" });
	// Cut off after the colon, so the JSON does not parse. The probe is still expected to exit
	// with 0 and report type 0, with exactly one line on the error stream.
	WriteTestFile((home.Root / ".config" / "VeltrinEngine" / "Settings.json").string(), "{\"RenderDevice\":");
	ProbeResult broken = RunProbe(VE_PROBE_PATH, { "launcher-settings" });
	unsetenv("HOME");
	ProbeResult noHome = RunProbe(VE_PROBE_PATH, { "launcher-settings" });
	// HOME is put back before the checks below, so an exception from at(0) cannot leave later
	// tests with the changed value. If it was unset at the start, it stays unset.
	if (oldHome)
		setenv("HOME", savedHome.c_str(), 1);

	EXPECT_EQ(missing.ExitCode, 0);
	EXPECT_EQ(Lines(missing.Out).at(0), "RenderDevice.Type 0");
	EXPECT_EQ(missing.Err, "");
	EXPECT_EQ(Lines(openGL.Out).at(0), "RenderDevice.Type 3");
	EXPECT_EQ(broken.ExitCode, 0);
	EXPECT_EQ(Lines(broken.Out).at(0), "RenderDevice.Type 0");
	EXPECT_EQ(Lines(broken.Err).size(), 1u);
	EXPECT_EQ(noHome.ExitCode, 0);
	EXPECT_EQ(Lines(noHome.Out).at(0), "RenderDevice.Type 0");
}

TEST(MiniGameTest, TheLevelFreeNativesFindTheirPropertiesAndTheMusicPlayerIsOptional)
{
	const PropertyDataOffset unresolved;
	MiniGameOptions unreal{ "Unreal", 227, 227, 9 };
	unreal.MusicPlayer = true;
	MiniGame game(unreal);
	EXPECT_TRUE(std::filesystem::is_regular_file(game.System / "RMusicPlayer.u"));
	{
		PackageManager packages(game.Info);
		EXPECT_NE(PropOffsets_WarpZoneInfo.WarpCoords.DataOffset, unresolved.DataOffset);
		EXPECT_NE(PropOffsets_PathNodeIterator.NodeIndex.DataOffset, unresolved.DataOffset);
		EXPECT_NE(PropOffsets_PawnPathNodeIterator.Pawn.DataOffset, unresolved.DataOffset);
		EXPECT_NE(PropOffsets_RMusic_Player.RMusic_Directory.DataOffset, unresolved.DataOffset);
	}

	// The UPak classes are Unreal's, and the music player comes only when asked for.
	MiniGame plain;
	EXPECT_FALSE(std::filesystem::exists(plain.System / "RMusicPlayer.u"));
	EXPECT_FALSE(std::filesystem::exists(plain.System / "UPak.u"));
	// "--rmusic" is followed directly by another option, so it acts as a switch without a value.
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "fixture-game", (plain.Root / "music").string(), "--rmusic", "--game", "Unreal" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_TRUE(std::filesystem::is_regular_file(plain.Root / "music" / "System" / "RMusicPlayer.u"));
	EXPECT_TRUE(std::filesystem::is_regular_file(plain.Root / "music" / "System" / "UPak.u"));
}
