/*
 * Runs whole debugger sessions from the command line arguments to the exit status. Most tests call
 * Main in this process through ConsoleFixture, with all the typed lines supplied in advance, and
 * look at the text and at the global state Main leaves behind. The last test starts the debugger
 * program itself, to cover its log file and settings as well. The first line typed normally
 * chooses a game from the list, and the lines after it are commands.
 */
#include "ConsoleFixture.h"

#include "Engine.h"
#include "Support/HomeScope.h"
#include "Support/MiniGame.h"
#include "Support/TestFiles.h"

#include "Utils/Logger.h"
#include "VM/Frame.h"
#include "VM/RunningPackages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <sys/wait.h>

namespace
{
	struct SessionResult
	{
		int Status = -1;
		std::string Output; // without colour sequences
	};

	// Runs Main to its end over the given lines. The input ends after them, so a session without
	// quit still finishes.
	SessionResult RunSession(const std::string& input, std::initializer_list<std::string> args)
	{
		ConsoleFixture console(input);
		SessionResult result;
		result.Status = console.App.Main(Array<std::string>(args));
		result.Output = StripEscapes(console.TakeOutput());
		return result;
	}

	// Splits at newlines and drops them. Text after the last newline still counts as a line, such
	// as a prompt left waiting at the end.
	std::vector<std::string> Lines(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream stream(text);
		for (std::string line; std::getline(stream, line);)
			lines.push_back(line);
		return lines;
	}

	// The order is that of the help list. The words delete, enable and disable occur twice, first
	// for breakpoints and then for traces.
	const char* const CommandWords[] = {
		"run", "compile", "native", "export", "breakpoints", "break", "watch", "delete", "clear", "enable", "disable",
		"traces", "trace", "delete", "enable", "disable", "backtrace", "frame", "up", "down", "disassembly", "list",
		"locals", "print", "step", "next", "finish", "continue", "quit", "collision",
	};
}

TEST(DebuggerMainTest, ListsTheGamesChoosesOneAndRunsCommandsUntilQuit)
{
	MiniGame game;
	SessionResult session = RunSession("1\nhelp\nhelp delete\nhelp r\nRun\nquit\nhelp\n", { game.Root.string(), "--engineversion=436" });
	EXPECT_EQ(session.Status, 0);
	const std::string& out = session.Output;
	std::vector<std::string> lines = Lines(out);
	// The lines are indexed below, so a shorter output has to stop the test here.
	ASSERT_GE(lines.size(), 8u);
	EXPECT_EQ(lines[0], "Welcome to the Veltrin Engine debugger!");
	EXPECT_EQ(lines[2], "Please select a game:");
	EXPECT_EQ(lines[4], "1 - UnrealTournament - 436"); // the version the command line gives an unknown build
	EXPECT_EQ(lines[5], "2 - Show launcher");
	EXPECT_NE(out.find("Using UnrealTournament\n\nType help for a list of commands\n"), std::string::npos);

	// The help list, in table order, each word padded to 20 columns; printed again after quit, as lines
	// read together with quit still run.
	std::vector<std::string> help;
	for (const std::string& line : lines)
	{
		std::string word = line.substr(0, line.find(' '));
		bool isCommand = std::find(std::begin(CommandWords), std::end(CommandWords), word) != std::end(CommandWords);
		// A help row has its word padded to 20 columns and one blank, so its description starts at
		// 21: "run" is followed by 18 blanks. This keeps out other lines that happen to begin with
		// a command word.
		if (isCommand && line.size() > 21 && line.find_first_not_of(' ', word.size()) == 21)
			help.push_back(word);
	}
	// Two complete lists of 30 commands, one for each help typed.
	ASSERT_EQ(help.size(), 60u);
	// Entry 30 begins the second list and is compared with word 0 again.
	for (size_t i = 0; i < 60; i++)
		EXPECT_EQ(help[i], CommandWords[i % 30]) << i;
	EXPECT_NE(out.find("run                  Run the game to be debugged\n"), std::string::npos);
	EXPECT_NE(out.find("disassembly          Print disassembly for function\n"), std::string::npos);

	// "help delete" shows both commands of that word, the breakpoint one first; "help r" shows nothing.
	EXPECT_NE(out.find("Syntax: delete <breakpoint index>\nSyntax: delete <trace index>\n"), std::string::npos);
	EXPECT_NE(out.find("> help r\n\n> Run\nUnknown command\n"), std::string::npos);
}

TEST(DebuggerMainTest, EndsWithoutAGameOnChoicesThatAreNotPositive)
{
	MiniGame game;
	for (const char* input : { "abc\n", "0\n", "-1\n", "", "\n\n", "  \n" })
	{
		SCOPED_TRACE(input);
		SessionResult session = RunSession(input, { game.Root.string(), "-e=436" });
		EXPECT_EQ(session.Status, 0);
		EXPECT_NE(session.Output.find("2 - Show launcher\n"), std::string::npos);
		EXPECT_EQ(session.Output.find("Using"), std::string::npos);
		// Ending this way is not an error; that message belongs to the launcher entry, tested
		// below.
		EXPECT_EQ(session.Output.find("No game found!"), std::string::npos);
	}

	// An empty line is no choice; the number is read from the start of the text.
	SessionResult session = RunSession("\n1abc\nquit\n", { game.Root.string(), "-e=436" });
	EXPECT_NE(session.Output.find("Using UnrealTournament"), std::string::npos);
}

TEST(DebuggerMainTest, TheLauncherEntryEndsWithNoGameFound)
{
	// Without a display the launcher cannot open, which the console says before going on.
	FakeGameFolder game;
	AddExecutableStub(game);
	// Tells a DISPLAY that was not set from one set to an empty text, so that the environment can
	// be put back exactly.
	std::optional<std::string> display;
	if (const char* value = std::getenv("DISPLAY"))
		display = value;
	unsetenv("DISPLAY");
	// Entry 2 comes after the only game found, so it is the launcher.
	SessionResult session = RunSession("2\n", { game.Root.string() });
	if (display)
		setenv("DISPLAY", display->c_str(), 1);
	EXPECT_EQ(session.Status, 0);
	std::vector<std::string> lines = Lines(session.Output);
	ASSERT_GE(lines.size(), 6u);
	EXPECT_EQ(lines[5], "2 - Show launcher");
	EXPECT_NE(session.Output.find("Could not open the launcher: "), std::string::npos);
	EXPECT_NE(session.Output.find("No game found!\n"), std::string::npos);
}

// Bad arguments are refused before anything starts: Main prints the one line and returns 2.
TEST(DebuggerMainTest, AMissingOrEmptyFolderAnUnknownOptionOrABadValueIsOneLineAndANonZeroExit)
{
	TempFolder empty;
	MiniGame game;
	struct Case
	{
		std::vector<std::string> Args;
		std::string Line;
	};
	// The second case pairs a good folder with an empty one: a single bad folder is enough to
	// refuse the command line.
	const Case cases[] = {
		{ { empty.Path("missing") }, "No such folder: " + empty.Path("missing") },
		{ { game.Root.string(), empty.Root.string() }, "No game found in " + empty.Root.string() + " (a game folder holds System/ with the game's executable)" },
		{ { game.Root.string(), "--fullscreen" }, "Unknown option --fullscreen (--help lists the options)" },
		{ { game.Root.string(), "-x" }, "Unknown option -x (--help lists the options)" },
		{ { game.Root.string(), "--engineversion=abc" }, "Malformed engine version --engineversion=abc: give a whole number, for example --engineversion=436" },
		{ { game.Root.string(), "-e=0" }, "Malformed engine version -e=0: give a whole number, for example --engineversion=436" },
		{ { game.Root.string(), "--engineversion" }, "--engineversion needs a value: --engineversion=VERSION" },
		{ { game.Root.string(), "--noentrymap=yes" }, "--noentrymap takes no value: --noentrymap=yes" },
		{ { game.Root.string(), "--showcrashreport" }, "Unknown option --showcrashreport (--help lists the options)" },
	};
	for (const Case& test : cases)
	{
		// These lines would choose the game and quit if the arguments were accepted, so a case
		// that is wrongly let through ends and fails on its output instead of waiting.
		ConsoleFixture console("1\nquit\n");
		Array<std::string> args;
		for (const std::string& arg : test.Args)
			args.push_back(arg);
		EXPECT_EQ(console.App.Main(std::move(args)), 2) << test.Line;
		// Only the line: no banner, no game list, no engine.
		EXPECT_EQ(StripEscapes(console.TakeOutput()), test.Line + "\n");
		EXPECT_EQ(CurrentEngine, nullptr);
	}

	// Asking for help is no error: the status is 0, and it needs neither a game folder nor input.
	SessionResult help = RunSession("", { "--help" });
	EXPECT_EQ(help.Status, 0);
	EXPECT_TRUE(help.Output.starts_with("usage: VeltrinDebugger [GAME FOLDER...] [OPTIONS]\n")) << help.Output;
	for (const char* option : { "--engineversion=N, -e=N", "--game=TITLE, -g=TITLE", "--url=URL, -u=URL", "--noentrymap, -n", "--help, -h" })
		EXPECT_NE(help.Output.find(option), std::string::npos) << option;
	EXPECT_EQ(help.Output.find("Welcome"), std::string::npos);
}

TEST(DebuggerMainTest, AnUnknownBuildNeedsTheEngineVersion)
{
	FakeGameFolder game;
	// The stub is no real executable, so no build can be recognised from it and the list says so.
	AddExecutableStub(game, "DeusEx");
	SessionResult session = RunSession("1\nhelp\n", { game.Root.string() });
	// The missing version only comes up once the game is chosen, and ends the session with 0, not
	// with the 2 of a bad argument.
	EXPECT_EQ(session.Status, 0);
	EXPECT_NE(session.Output.find("1 - DeusEx - unknown build\n"), std::string::npos);
	EXPECT_NE(session.Output.find("DeusEx is an unknown build: give its engine version with --engineversion=VERSION"), std::string::npos);
	EXPECT_EQ(session.Output.find("Using"), std::string::npos);
}

TEST(DebuggerMainTest, EndsAtTheEndOfInputAndMakesTheGameTheRunningOne)
{
	MiniGame game;
	ConsoleFixture console("1\nhelp\nrun\n");
	// The game loop sees the engine Main constructed, with the console's poll and break callback installed.
	bool hooked = false;
	// Stands in for the real game loop and returns at once, so run reports the game as ended. The
	// check has to happen in here, because the engine exists only while Main runs.
	console.App.GameLoop = [&hooked] { hooked = CurrentEngine && CurrentEngine->Hooks.FrameHook && Frame::BreakCallback; };
	EXPECT_EQ(console.App.Main(Array<std::string>{ game.Root.string(), "--engineversion=436", "--game=Tournament" }), 0);
	EXPECT_TRUE(hooked);
	EXPECT_EQ(CurrentEngine, nullptr);
	std::string out = StripEscapes(console.TakeOutput());
	EXPECT_NE(out.find("collision            Simple collision tester\n"), std::string::npos);
	EXPECT_NE(out.find("Launching game...\n"), std::string::npos);
	EXPECT_NE(out.find("Game ended.\n"), std::string::npos);
	// The launch settings stay readable after Main and hold what the options gave.
	EXPECT_EQ(console.App.LaunchInfo.EngineVersion, 436);
	EXPECT_EQ(console.App.LaunchInfo.Title, "Tournament");
	// Once Main has returned, nothing it installed points to it any more.
	EXPECT_FALSE(Logger::Get().LineCallback);
	EXPECT_FALSE(Frame::BreakCallback);
	EXPECT_EQ(GetRunningPackages(), nullptr);
}

TEST(DebuggerMainTest, AGameThatFailsToLoadEndsMainWithItsErrorAndRemovesTheHooks)
{
	FakeGameFolder game;
	AddExecutableStub(game);
	// A single byte is no package, so loading Core fails after the game has been chosen.
	game.Write("System/Core.u", "x");
	ConsoleFixture console("1\n");
	// The error leaves Main as an exception, so the hooks have to be removed while the stack
	// unwinds, not just on a normal return.
	EXPECT_ANY_THROW(console.App.Main(Array<std::string>{ game.Root.string(), "--engineversion=436" }));
	EXPECT_FALSE(Logger::Get().LineCallback);
	EXPECT_EQ(GetRunningPackages(), nullptr);
}

TEST(DebuggerMainTest, AClosedOutputDropsTheTextAndTheConsoleGoesOn)
{
	MiniGame game;
	ConsoleFixture console("1\nhelp\nquit\n");
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	// With no reader left, each write to the pipe fails with EPIPE. It also raises SIGPIPE, which
	// by default ends the process, so getting past Main shows that the signal did not do so.
	close(fds[0]);
	// The fixture still closes its own in-memory output, so the pipe's end is closed by hand
	// below.
	console.App.OutputFd = fds[1];
	EXPECT_EQ(console.App.Main(Array<std::string>{ game.Root.string(), "--engineversion=436" }), 0);
	close(fds[1]);
	EXPECT_TRUE(console.App.ExitRequested);
}

TEST(DebuggerMainTest, AnInstallWhoseConsolePackageIsMissingReachesThePromptInTheProgram)
{
	// As a Linux install of the game holds it: the executable ut-bin, its settings in UnrealTournament.ini,
	// whose console comes from a menu package that is not installed.
	HomeScope home;
	MiniGameOptions options;
	options.Game = "ut-bin";
	options.Console = "UTMenu.UTConsole";
	MiniGame game(options);
	// Both checks guard the setup: the settings file must carry the game's name and not the
	// executable's, or the test would not cover that difference.
	ASSERT_TRUE(std::filesystem::exists(game.Path("System/UnrealTournament.ini")));
	ASSERT_FALSE(std::filesystem::exists(game.Path("System/ut-bin.ini")));
	// The defaults name no console, so the line below shows which file was read.
	game.WriteIni("Default.ini", FakeGameFolder::StandardSystemIni());
	std::string inputPath = home.Folder.Path("input.txt");
	WriteTestFile(inputPath, "1\nhelp\nquit\n");

	// Error output is joined to the normal output, so the searches below see both and a failure
	// prints both.
	std::string command = std::string("'") + VE_DEBUGGER_PATH + "' '" + game.Root.string() + "' --engineversion=436 < '" + inputPath + "' 2>&1";
	std::string out;
	int status = -1;
	if (FILE* pipe = popen(command.c_str(), "r"))
	{
		char buffer[4096];
		size_t count;
		while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
			out.append(buffer, count);
		int waited = pclose(pipe);
		// Stays -1 if the command could not be started or did not exit normally, which the check
		// for 0 then reports.
		status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
	}
	out = StripEscapes(out);
	EXPECT_EQ(status, 0) << out;
	EXPECT_NE(out.find("1 - ut-bin - 436\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Using ut-bin\n"), std::string::npos) << out;
	EXPECT_NE(out.find("run                  Run the game to be debugged\n"), std::string::npos) << out;
	EXPECT_NE(out.find("collision            Simple collision tester\n"), std::string::npos) << out;
	// One line says what was not used and why, on the console as in the log file.
	const std::string fallback = "Could not load config value UTMenu.UTConsole of Console: Could not find package UTMenu; using Engine.Console";
	// The second search starts one character after the first hit and so finds any repetition. If
	// the line is missing, at + 1 wraps to 0 and the whole text is searched again, so only the
	// first check fails.
	size_t at = out.find(fallback);
	EXPECT_NE(at, std::string::npos) << out;
	EXPECT_EQ(out.find(fallback, at + 1), std::string::npos) << out;
	// The log is looked for under the temporary home folder, where HomeScope has the program write
	// it.
	EXPECT_NE(ReadTestFile(home.Folder.Path(".config/VeltrinEngine/VE-Log-LastRun.txt")).find(fallback), std::string::npos);
}
