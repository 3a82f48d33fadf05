/*
 * Runs the probe program's player-settings command on a temporary game folder and checks what it
 * prints and what it saves. Settings builds the command line and returns exit code, output and
 * error text, which the tests compare with the Defaults table. Positions in that table matter,
 * because tests address a key by its index and take the first ten entries as the old versions'
 * set. With --set arguments the output holds the table twice, and the saved ini is checked against
 * the second half.
 */
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Binary mode keeps the line endings as they are on disk, so two reads can be compared byte
	// for byte. A file that can't be opened gives an empty string.
	std::string ReadFile(const std::filesystem::path& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	// The player settings of the mini game's folder with the user ini given, for the game and version.
	ProbeResult Settings(const MiniGame& game, const std::string& name, int version, const std::vector<std::string>& sets = {})
	{
		// One version number serves as both engine and build version. Each entry of sets is a
		// "Key=Value" text and becomes its own --set pair.
		std::vector<std::string> args = { "player-settings", game.Root.string(), "--game", name, "--engine", std::to_string(version), "--build",
			std::to_string(version) };
		for (const std::string& set : sets)
		{
			args.push_back("--set");
			args.push_back(set);
		}
		return RunProbe(VE_PROBE_PATH, args);
	}

	// The order is the order of printing and of saving. Inserting a key shifts the indices used
	// below, the slice of ten and the offset of 17.
	const std::vector<std::string> Defaults = { "bInvertMouse=True", "MouseSensitivity=5.000000", "DodgeClickTime=0.250000", "Bob=0.016000",
		"MyAutoAim=1.000000", "Handedness=-1.000000", "bLookUpStairs=False", "bSnapToLevel=False", "bAlwaysMouseLook=True", "bKeyboardLook=False",
		"bMaxMouseSmoothing=False", "bNoFlash=False", "bNoVoices=False", "bMessageBeep=True", "MouseSmoothThreshold=0.160000",
		"ngWorldSecret=<empty>", "MainFOV=90.000000" };

	std::vector<std::string> Without(std::vector<std::string> lines, const std::string& prefix)
	{
		// rfind with position 0 matches at the start of the line alone. The list is a copy, so
		// Defaults stays unchanged.
		std::erase_if(lines, [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
		return lines;
	}
}

TEST(PlayerPawnSettings, AUserIniWithoutTheSectionGivesTheDefaultsOfTheKeysTheGameReads)
{
	MiniGame game;
	ProbeResult ut = Settings(game, "UnrealTournament", 436);
	ASSERT_EQ(ut.ExitCode, 0) << ut.Err;
	EXPECT_EQ(OutputLines(ut.Out), Defaults);
	// Before version 220 the last seven keys are not read; Rune does not read the handedness.
	ProbeResult old = Settings(game, "Unreal", 200);
	// The first ten entries end with bKeyboardLook.
	EXPECT_EQ(OutputLines(old.Out), std::vector<std::string>(Defaults.begin(), Defaults.begin() + 10));
	ProbeResult rune = Settings(game, "Rune", 500);
	EXPECT_EQ(OutputLines(rune.Out), Without(Defaults, "Handedness="));
}

TEST(PlayerPawnSettings, TheSectionsValuesAreReadAndABadBooleanKeepsItsDefaultWhileTheOthersLoad)
{
	MiniGame game;
	game.WriteIni("User.ini", "[DefaultPlayer]\nName=Player\n\n[Engine.PlayerPawn]\nbInvertMouse=yes\nMouseSensitivity=2.5\nbNoFlash=true\n"
							  "Handedness=1\nDefaultFOV=120\nMainFOV=100\nbMessageBeep=0\nngWorldSecret=hush\n");
	ProbeResult result = Settings(game, "UnrealTournament", 436);
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// bInvertMouse is left at True: its value "yes" is no boolean, so the default stands while the
	// keys after it still load.
	std::vector<std::string> expected = Defaults;
	expected[1] = "MouseSensitivity=2.500000";
	expected[5] = "Handedness=1.000000";
	expected[11] = "bNoFlash=True";
	expected[13] = "bMessageBeep=False";
	expected[15] = "ngWorldSecret=<set>";
	expected[16] = "MainFOV=100.000000"; // DefaultFOV is no key of the section
	EXPECT_EQ(OutputLines(result.Out), expected);
	// The secret must show up as <set> and not by its value, in the output as well as in the log.
	EXPECT_EQ(result.Out.find("hush"), std::string::npos);
	EXPECT_EQ(result.Err.find("hush"), std::string::npos);
	EXPECT_NE(result.Err.find("log: Player setting bInvertMouse in Engine.PlayerPawn of the user ini: Encountered a non-boolean value: yes; "
							  "the default is used"),
		std::string::npos)
		<< result.Err;
}

TEST(PlayerPawnSettings, SavingWritesTheSectionToTheSystemsOwnUserIniAndLeavesTheGamesFileAlone)
{
	MiniGame game;
	std::string before = ReadFile(game.System / "User.ini");
	ProbeResult result = Settings(game, "UnrealTournament", 436, { "MouseSensitivity=3", "ngWorldSecret=hush", "bNoFlash=True" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	std::vector<std::string> lines = OutputLines(result.Out);
	// 17 lines from before the changes and 17 from after them, so 17 + i is the new value of key
	// i.
	ASSERT_EQ(lines.size(), 34u);
	EXPECT_EQ(lines[17 + 1], "MouseSensitivity=3.000000");
	EXPECT_EQ(lines[17 + 11], "bNoFlash=True");
	EXPECT_EQ(lines[17 + 15], "ngWorldSecret=<set>");
	EXPECT_EQ(result.Out.find("hush"), std::string::npos);

	EXPECT_EQ(ReadFile(game.System / "User.ini"), before);
	std::string saved = ReadFile(game.System / "VE-User.ini");
	size_t section = saved.find("[Engine.PlayerPawn]");
	ASSERT_NE(section, std::string::npos) << saved;
	// Every key in the table's order (a section that is new here), with the values printed.
	size_t at = section;
	for (size_t i = 17; i < 34; i++)
	{
		// The printout masks the secret but the file holds its real value, so the expected line is
		// put together here.
		std::string line = lines[i].rfind("ngWorldSecret=", 0) == 0 ? "ngWorldSecret=hush" : lines[i];
		// The newlines on both sides make it a whole-line match. Each search starts at the
		// previous hit, whose closing newline is also the opening one of the next line; a key
		// written too early would not be found.
		size_t found = saved.find("\n" + line + "\n", at);
		EXPECT_NE(found, std::string::npos) << line;
		if (found != std::string::npos)
			at = found;
	}
}

TEST(PlayerPawnSettings, RuneWritesTheHandednessItDoesNotReadAndOldVersionsWriteOnlyTheirTenKeys)
{
	MiniGame game;
	game.WriteIni("User.ini", "[DefaultPlayer]\nName=Player\n\n[Engine.PlayerPawn]\nHandedness=1\n");
	ProbeResult rune = Settings(game, "Rune", 500, { "Bob=0.5" });
	ASSERT_EQ(rune.ExitCode, 0) << rune.Err;
	std::string saved = ReadFile(game.System / "VE-User.ini");
	EXPECT_NE(saved.find("Handedness="), std::string::npos);
	// The ini's 1 must not come back. A saved -1.000000 does not contain this text, because the
	// minus sign follows the equals sign.
	EXPECT_EQ(saved.find("Handedness=1.000000"), std::string::npos) << "the pawn's own handedness is written";

	MiniGame older;
	ProbeResult old = Settings(older, "Unreal", 200, { "Bob=0.5" });
	ASSERT_EQ(old.ExitCode, 0) << old.Err;
	std::string oldSaved = ReadFile(older.System / "VE-User.ini");
	EXPECT_NE(oldSaved.find("Bob=0.500000"), std::string::npos) << oldSaved;
	// bNoFlash and MainFOV are from the last seven keys, which version 200 does not write either.
	EXPECT_EQ(oldSaved.find("bNoFlash"), std::string::npos);
	EXPECT_EQ(oldSaved.find("MainFOV"), std::string::npos);
}
