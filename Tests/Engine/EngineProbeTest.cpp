/*
 * Drives the probe program at VE_PROBE_PATH through its commands and checks the exit code and the
 * text it leaves in Out and Err. A test that needs a game sets up a HomeScope and a MiniGame, has
 * GameArgs turn the game into arguments and passes them to RunProbe. Where order matters the
 * output is compared whole, as text or through OutputLines; where a few lines matter HasLine picks
 * them out. The settings test also reads the game's files back, because what a run saves outlives
 * it.
 */
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/ProbeRun.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
	// The command and the game's root folder are positional and come first; a test's own options
	// go behind the pairs that describe the game.
	std::vector<std::string> GameArgs(const char* command, const MiniGame& game, std::vector<std::string> more = {})
	{
		std::vector<std::string> args = { command, game.Root.string(), "--game", game.Options.Game, "--engine",
			std::to_string(game.Options.EngineVersion), "--build", std::to_string(game.Info.BuildVersion) };
		args.insert(args.end(), more.begin(), more.end());
		return args;
	}

	// Compares whole lines, so "Brightness 0.5" is not found in "Brightness 0.500000". getline
	// strips the newline, so the wanted line is passed without one; empty text has no lines at
	// all.
	bool HasLine(const std::string& text, const std::string& line)
	{
		std::istringstream in(text);
		for (std::string l; std::getline(in, l);)
		{
			if (l == line)
				return true;
		}
		return false;
	}
}

TEST(EngineProbeTest, EngineConstructListsObjectsInOrderAndWritesTheLog)
{
	// Has to outlive the run, since the log is looked for under its folder.
	HomeScope home;
	MiniGame game;
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-construct", game));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// The whole text is compared, so an object or link that is added, lost or moved fails here.
	EXPECT_EQ(result.Out,
		"object gameengine GameEngine\nobject audiodev VeltrinAudioDevice\nobject renderdev VeltrinRenderDevice\n"
		"object netdev VeltrinNetworkDevice\nobject client VeltrinClient\nobject viewport Viewport\nobject canvas Canvas\n"
		"object console Console\nlink console.Viewport viewport\nlink canvas.Viewport viewport\nlink viewport.Console console\n");
	EXPECT_TRUE(std::filesystem::is_regular_file(home.Folder.Root / ".config/VeltrinEngine/VE-Log-LastRun.txt"));

	MiniGame deusEx({ "DeusEx", 500, 1112 });
	// With this scope the log cannot be written. That is no reason to fail: the exit code stays 0
	// and Err carries the notice.
	HomeScope noHome(false);
	result = RunProbe(VE_PROBE_PATH, GameArgs("engine-construct", deusEx));
	EXPECT_EQ(result.ExitCode, 0);
	for (const char* line : { "object gc GC", "object DeusExSaveInfo DeusExSaveInfo", "object ConMissionList ConversationMissionList" })
		EXPECT_TRUE(HasLine(result.Out, line)) << line;
	EXPECT_NE(result.Err.find("The log file was not written"), std::string::npos);
}

TEST(EngineProbeTest, EngineSettingsSaveWritesOnlyTheEnginesOwnIni)
{
	HomeScope home;
	MiniGame game;
	// Taken before the first run, so the run without --save and the two saving runs are all
	// measured against the untouched game.
	std::map<std::string, std::string> before = game.Snapshot();
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-settings", game));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_TRUE(HasLine(result.Out, "Engine.VeltrinClient Brightness 0.500000"));
	EXPECT_TRUE(HasLine(result.Out, "Engine.VeltrinRenderDevice Coronas True"));
	EXPECT_EQ(game.Snapshot(), before); // nothing saved without --save

	result = RunProbe(VE_PROBE_PATH, GameArgs("engine-settings", game, { "--set", "Engine.VeltrinClient", "Brightness", "0.75", "--save" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	EXPECT_TRUE(HasLine(result.Out, "Engine.VeltrinClient Brightness 0.750000"));
	std::string ownIni = ReadTestFile(game.Path("System/VE-UnrealTournament.ini"));
	// The newline in the search text pins the end of the value. --save keeps the text given to
	// --set, 0.75, while --save-config below writes the float with six decimals, 0.750000, so each
	// form shows which option wrote it.
	EXPECT_NE(ownIni.find("Brightness=0.75\n"), std::string::npos) << ownIni;

	result = RunProbe(VE_PROBE_PATH, GameArgs("engine-settings", game, { "--set", "Engine.VeltrinClient", "Brightness", "0.75", "--save-config" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	ownIni = ReadTestFile(game.Path("System/VE-UnrealTournament.ini"));
	EXPECT_NE(ownIni.find("Brightness=0.750000\n"), std::string::npos) << ownIni;

	std::map<std::string, std::string> after = game.Snapshot();
	// Walks the files that existed before, so a new VE- ini is allowed. An original that has gone
	// reads as an empty string here and differs from its old bytes.
	for (const auto& [file, bytes] : before)
		EXPECT_EQ(after[file], bytes) << file;
}

TEST(EngineProbeTest, ResolveConfig)
{
	HomeScope home;
	MiniGame game;
	struct Case
	{
		const char* Text;
		const char* Out;
		int ExitCode;
	};
	// The lowercase name is replaced by the engine's own client, but the same name in mixed case
	// comes back as it was. An ini: name without a dot has no section and key to look up.
	const Case cases[] = {
		{ "windrv.windowsclient", "Engine.VeltrinClient\n", 0 },
		{ "ini:Engine.Engine.AudioDevice", "Engine.VeltrinAudioDevice\n", 0 },
		{ "WinDrv.WindowsClient", "WinDrv.WindowsClient\n", 0 },
		{ "ini:NoDot", "", 1 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("resolve-config", game, { c.Text }));
		EXPECT_EQ(result.ExitCode, c.ExitCode);
		EXPECT_EQ(result.Out, c.Out);
		if (c.ExitCode)
		{
			EXPECT_EQ(result.Err, "Parse error\n");
		}
	}
}

TEST(EngineProbeTest, EngineConsoleAnswersEachLineInOrderWithItsLog)
{
	HomeScope home;
	MiniGameOptions options;
	options.Maps = true;
	MiniGame game(options);
	ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-console", game, { "keyname 288", "getcolordepths",
		"set Engine.VeltrinRenderDevice ShinySurfaces 0", "get Engine.VeltrinRenderDevice ShinySurfaces", "timedemo", "open NoMap",
		"MiniSay hello 12abc", "EXIT" }));
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	// Eight commands give twelve lines, because what a command logs or executes comes before its
	// result line and the quit after it. 288 is 256 + 32 and answers Space, the name of key 32.
	// The 0 that was set reads back as False, and 12abc reaches MiniSay as the number 12.
	EXPECT_EQ(OutputLines(result.Out), (std::vector<std::string>{ "found 1 result Space", "found 1 result 32 16", "found 1 result ",
		"found 1 result False", "log: Unknown command: timedemo", "found 0 result ", "log: Couldn't find map NoMap", "found 1 result ",
		"exec MiniSay hello 12", "found 1 result ", "found 1 result ", "quit requested" }));

	// getres answers the headless window's screen, and for the game HP a fixed text.
	result = RunProbe(VE_PROBE_PATH, GameArgs("engine-console", game, { "--screen", "2560x1440", "getres" }));
	EXPECT_EQ(OutputLines(result.Out), std::vector<std::string>{ "found 1 result 2560x1440" }) << result.Err;
	// The same options object is changed and used again, so this game has maps too.
	options.Game = "HP";
	options.EngineVersion = 500;
	MiniGame hp(options);
	result = RunProbe(VE_PROBE_PATH, GameArgs("engine-console", hp, { "--screen", "2560x1440", "getres" }));
	EXPECT_EQ(OutputLines(result.Out), std::vector<std::string>{ "found 1 result 1024x768" }) << result.Err;
}

TEST(EngineProbeTest, EngineInputFeedsBindingsAndFrames)
{
	HomeScope home;
	MiniGameOptions options;
	options.Maps = true;
	MiniGame game(options);
	struct Case
	{
		std::vector<std::string> Steps;
		std::vector<std::string> Lines;
	};
	// Steps run in order and --show prints what the --frame before it left, so bFire is True after
	// key 32 went down and False after it came up. In Jump||Fire the empty piece between the bars
	// runs nothing.
	const Case cases[] = {
		{ { "--ini", "MouseX=Axis aMouseX Speed=6.0", "--raw-mouse", "5,0", "--frame", "0.01", "--show", "aMouseX" }, { "aMouseX 320.000000" } },
		{ { "--ini", "Space=Button bFire", "--down", "32", "--frame", "0.01", "--show", "bFire", "--up", "32", "--frame", "0.01", "--show", "bFire" },
			{ "bFire True", "bFire False" } },
		{ { "--ini", "J=Jump||Fire", "--down", "74" }, { "exec Jump", "exec Fire" } },
	};
	for (const Case& c : cases)
	{
		// Each case starts with --ini, so Steps[1] is the binding under test.
		SCOPED_TRACE(c.Steps[1]);
		ProbeResult result = RunProbe(VE_PROBE_PATH, GameArgs("engine-input", game, c.Steps));
		ASSERT_EQ(result.ExitCode, 0) << result.Err;
		EXPECT_EQ(OutputLines(result.Out), c.Lines);
	}
}

TEST(EngineProbeTest, KeyNamesListsTheSharedTable)
{
	// The table belongs to no game, so the command takes no game arguments.
	ProbeResult result = RunProbe(VE_PROBE_PATH, { "key-names" });
	ASSERT_EQ(result.ExitCode, 0) << result.Err;
	std::vector<std::string> lines = OutputLines(result.Out);
	// Stops the test before the indexed checks could read past the end. Line N describes key N,
	// and a key without a name still prints its number and a space.
	ASSERT_EQ(lines.size(), 256u);
	EXPECT_EQ(lines[5], "5 Unknown05");
	EXPECT_EQ(lines[32], "32 Space");
	EXPECT_EQ(lines[238], "238 Unknown10E");
	EXPECT_EQ(lines[255], "255 ");
}
