#include "ConsoleFixture.h"

#include "Debugger/DebuggerApp.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace
{
	struct RunSession
	{
		int Status = -1;
		std::string Output; // without colour sequences
	};

	// The console of ve_probe debugger-run over the mini game with the script fixtures, its run calling
	// function once per frame, fed with input.
	RunSession RunConsole(const std::string& function, int frames, const std::string& input)
	{
		TempFolder folder;
		ProbeResult made = RunProbe(VE_PROBE_PATH, { "fixture-game", folder.Root.string(), "--scripts" });
		EXPECT_EQ(made.ExitCode, 0) << made.Err;
		std::string inputPath = folder.Path("input.txt");
		WriteTestFile(inputPath, input);
		std::string command = std::string("'") + VE_PROBE_PATH + "' debugger-run '" + folder.Root.string() +
			"' --game UnrealTournament --engine 436 --build 436 " + function + " --frames " + std::to_string(frames) + " < '" + inputPath + "' 2>&1";
		RunSession session;
		if (FILE* pipe = popen(command.c_str(), "r"))
		{
			char buffer[4096];
			size_t count;
			while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
				session.Output.append(buffer, count);
			int status = pclose(pipe);
			session.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		}
		session.Output = StripEscapes(session.Output);
		return session;
	}

	void ExpectInOrder(const std::string& text, std::initializer_list<const char*> pieces)
	{
		size_t at = 0;
		for (const char* piece : pieces)
		{
			size_t found = text.find(piece, at);
			ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << piece << "\n" << text;
			at = found + std::string(piece).size();
		}
	}

	size_t Count(const std::string& text, const std::string& what)
	{
		size_t count = 0;
		for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
			count++;
		return count;
	}
}

TEST(DebuggerRunTest, BreaksStepsAndContinuesThroughTheGameFrames)
{
	// The lines after the continue are held while the script resumes and run at the poll between the frames;
	// the input has ended there, so the game ends before its second frame.
	RunSession session = RunConsole("DebugFixtures.Lines.Outer", 2,
		"break DebugFixtures.Lines Outer None 2\nbreak Lines Outer\nbreakpoints\nrun\nbt\nnext\nstep\nfinish\nc\nrun\ndisable 0\nbreakpoints\n"
		"enable 0\nquit\n");
	const std::string& out = session.Output;
	EXPECT_EQ(session.Status, 0) << out;
	EXPECT_NE(out.find("Added breakpoint #0\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Could not add breakpoint: package/class/function not found\n"), std::string::npos) << out;
	EXPECT_NE(out.find("#0: DebugFixtures.Lines Outer None\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Launching game...\n"), std::string::npos) << out;
	// The breakpoint, then the stops of next (Outer), step (Middle) and finish (Outer again).
	EXPECT_EQ(Count(out, "Breakpoint encountered\n"), 4u) << out;
	// The prompt that a stop takes back is left in the text without its cursor sequences, so the pieces are
	// looked for in order. Every stop shows its frame, the one a step into a function makes too.
	ExpectInOrder(out, { "Breakpoint encountered\n#0: Lines.Outer line 20\n", "> bt\n#0: Lines.Outer line 20",
		"> next\n", "Breakpoint encountered\n#0: Lines.Outer line 21\n",
		"> step\n", "Breakpoint encountered\n#0: Lines.Middle line 13\n", " ->     Inner();\n",
		"> finish\n", "Breakpoint encountered\n#0: Lines.Outer line 22\n",
		"> c\n", "> run\nGame is already running!\n", "Breakpoint #0 disabled\n", "#0: DebugFixtures.Lines Outer None [disabled]\n",
		"> enable 0\nBreakpoint #0 enabled\n", "> quit\n", "Game ended.\n" });
}

TEST(DebuggerRunTest, NextWalksAFunctionThatEndsInAReturnOfItsOwn)
{
	// Total: Count = 7; return Count; then the closing return, which the function's own return never reaches.
	RunSession session = RunConsole("DebugFixtures.Lines.Total", 1, "break DebugFixtures.Lines Total None 0\nrun\nnext\nnext\n");
	const std::string& out = session.Output;
	EXPECT_EQ(session.Status, 0) << out;
	ExpectInOrder(out, { "Breakpoint encountered\n#0: Lines.Total line 121\n", "> next\n", "Breakpoint encountered\n#0: Lines.Total line 122\n",
		" ->     return Count;\n", "> next\n", "Game ended.\n" });
	EXPECT_EQ(Count(out, "Breakpoint encountered"), 2u) << out;
	EXPECT_EQ(out.find("does not match"), std::string::npos) << out;
}

TEST(DebuggerRunTest, AScriptErrorIsShownInRedAndALaterBreakpointReportsItself)
{
	// Fails fails its assert at statement 1; the breakpoint is at its return, statement 2.
	RunSession session = RunConsole("DebugFixtures.Lines.Fails", 1, "break DebugFixtures.Lines Fails None 2\nrun\nc\n");
	const std::string& out = session.Output;
	EXPECT_EQ(session.Status, 0) << out;
	ExpectInOrder(out, { "> run\nLaunching game...\n", "Script assert failed for Lines0 line 28\n", "> c\n",
		"Breakpoint encountered\n#0: Lines.Fails line 25\n" });
	// The old error is not reported again, and the input that ends at the break ends the program.
	EXPECT_EQ(Count(out, "Script assert failed"), 1u) << out;
	EXPECT_EQ(out.find("Game ended."), std::string::npos) << out;
}

TEST(DebuggerRunTest, BreakpointsRemovedAtTheirOwnBreakAndResumeRequestsOutsideABreak)
{
	// Two breakpoints at one statement: the first stop clears both, so the walk over the list goes on over
	// an empty one. A continue given before the game runs makes the next break report and go on at once;
	// step outside a break changes nothing.
	RunSession session = RunConsole("DebugFixtures.Lines.Outer", 1,
		"step\nbreak DebugFixtures.Lines Outer None 2\nbreak DebugFixtures.lines OUTER none 2\nrun\nclear\nc\n");
	const std::string& out = session.Output;
	EXPECT_EQ(session.Status, 0) << out;
	ExpectInOrder(out, { "> step\nNo script is stopped at a break\n", "Added breakpoint #0\n", "Added breakpoint #1\n",
		"Breakpoint encountered\n", "> clear\nRemoved all breakpoints and traces\n", "> c\n", "Game ended.\n" });
	EXPECT_EQ(Count(out, "Breakpoint encountered"), 1u) << out;

	session = RunConsole("DebugFixtures.Lines.Outer", 2, "c\nbreak DebugFixtures.Lines Outer\nrun\n");
	EXPECT_EQ(session.Status, 0) << session.Output;
	// The break goes on at once; then the game finds the input ended and quits before its second frame.
	ExpectInOrder(session.Output, { "Added breakpoint #0\n", "Launching game...\n", "Breakpoint encountered\n#0: Lines.Outer line 18\n",
		"Game ended.\n" });
	EXPECT_EQ(Count(session.Output, "Breakpoint encountered"), 1u) << session.Output;
}

TEST(DebuggerRunTest, BreakErrorStopsAtAReadThroughNone)
{
	// Without it (clear resets it) the read is logged with the call stack and the game goes on.
	RunSession session = RunConsole("DebugFixtures.Lines.ReadsNone", 1, "break error\nclear\nrun\n");
	EXPECT_EQ(session.Status, 0) << session.Output;
	ExpectInOrder(session.Output, { "Launching game...\n", "Accessed None\n", "at Lines.ReadsNone", "Game ended.\n" });
	EXPECT_EQ(session.Output.find("Breakpoint encountered"), std::string::npos) << session.Output;

	// With it the read stops at the statement that read. Lines given with the continue run at the next poll
	// when no stop comes first; the input has ended there, and the game ends before its second frame.
	session = RunConsole("DebugFixtures.Lines.ReadsNone", 2, "break error\nrun\nc\nclear\nc\n");
	const std::string& out = session.Output;
	EXPECT_EQ(session.Status, 0) << out;
	ExpectInOrder(out, { "> break error\n\n", "Accessed None\n", "Breakpoint encountered\n#0: Lines.ReadsNone line 116\n", "> c\n",
		"> clear\nRemoved all breakpoints and traces\n", "> c\n", "Game ended.\n" });
	EXPECT_EQ(Count(out, "Breakpoint encountered"), 1u) << out;
	EXPECT_EQ(Count(out, "Accessed None\n"), 1u) << out;
}

TEST(DebuggerRunTest, TracesLogPrintAndBreakWhileTheGameRuns)
{
	RunSession session = RunConsole("DebugFixtures.Lines.Outer", 1,
		"trace Inner\ntrace Lines.Inner Count\ntrace Inner break\ntrace\ntraces\ndisable trace 0\ntraces\nrun\nlocals\np this\np Count\np Nope\np\n"
		"enable trace 0\ndelete trace 2\ntraces\nc\nquit\n");
	const std::string& out = session.Output;
	EXPECT_EQ(session.Status, 0) << out;
	ExpectInOrder(out, { "Added trace #0\n", "Added trace #1\n", "Added trace #2\n",
		"> trace\nSyntax: trace <function>              - Print callstack when called\n"
		"        trace <function> <property>   - Print variable when called \n"
		"        trace <function> break        - Break debugger when called \n",
		"> traces\n#0: Inner\n#1: Inner\n#2: Inner\n", "Trace #0 disabled\n", "#0: Inner [disabled]\n#1: Inner\n#2: Inner\n",
		"Launching game...\n",
		// The property row, then the break before Inner has a frame: the caller's frame and locals.
		"Lines0                          Lines                                                   Count                           3\n",
		"Breakpoint encountered\n#0: Lines.Middle line 13\n", "> locals\nDepth                                    0\n",
		"> p this\nthis                            Lines'Lines0'\n", "> p Count\nCount                           3\n",
		"> p Nope\nUnknown variable Nope\n", "> p\nNo level is loaded\n", "Trace #0 enabled\n", "> traces\n#0: Inner\n#1: Inner\n\n" });
	// Trace #0 was disabled when Inner was called; the hook removed at its own break did not run again.
	EXPECT_EQ(out.find("Trace hit for Inner"), std::string::npos) << out;
	EXPECT_EQ(Count(out, "Breakpoint encountered"), 1u) << out;
	ExpectInOrder(out, { "> c\n", "Game ended.\n", "> quit\n" });

	// A call-stack trace that is enabled logs the hit and the stack as one entry; quit ends the game there.
	session = RunConsole("DebugFixtures.Lines.Outer", 1, "trace lines.INNER\nrun\n");
	EXPECT_EQ(session.Status, 0) << session.Output;
	ExpectInOrder(session.Output, { "Added trace #0\n", "Launching game...\n", "Trace hit for INNER\n", "at Lines.Middle", "at Lines.Outer", "Game ended.\n" });
}

TEST(DebuggerRunTest, AGameThatEndsInAnErrorShowsItAndHasEnded)
{
	// The game loop fails at its start; the game can be run again.
	RunSession session = RunConsole("DebugFixtures.Lines.NoSuch", 1, "run\nrun\n");
	EXPECT_EQ(session.Status, 0) << session.Output;
	ExpectInOrder(session.Output, { "> run\nLaunching game...\n", "DebugFixtures.Lines.NoSuch is not a function\n", "Game ended.\n",
		"> run\nLaunching game...\n", "DebugFixtures.Lines.NoSuch is not a function\n", "Game ended.\n" });
	EXPECT_EQ(session.Output.find("Game is already running"), std::string::npos) << session.Output;
}

TEST(DebuggerRunTest, CollisionTesterWritesTheDistanceOrAnError)
{
	RunSession session = RunConsole("DebugFixtures.Lines.Outer", 0,
		"collision cylindercylindertrace -100 0 0 1 0 0 0 1000 0 0 0 5 15 15 5\n"
		"collision cylindercylindertrace -100 0 0 1 0 0 0 1000 0 0 0 15 5 5 15\n"
		"collision cylindercylindertrace -100 0 0 -1 0 0 0 1000 0 0 0 5 15 15 5\n"
		"collision cylindercylindertrace -100 0 0 1 0 0 0 1000 0 0 0 5 15 15\n"
		"collision cylinder -100 0 0 1 0 0 0 1000 0 0 0 5 15 15 5\n"
		"collision cylindercylindertrace -100 zero 0 1 0 0 0 1000 0 0 0 5 15 15 5\n");
	const std::string& out = session.Output;
	EXPECT_EQ(session.Status, 0) << out;
	ExpectInOrder(out, { "5 15 15 5\n80.000000\n", "15 5 5 15\n80.000000\n", "5 15 15 5\n1000.000000\n",
		"5 15 15\nInvalid number of arguments. Syntax: collision cylindercylindertrace ", "> collision cylinder -100 0 0 1 0 0 0 1000 0 0 0 5 15 15 5\n\n",
		"> collision cylindercylindertrace -100 zero 0 1 0 0 0 1000 0 0 0 5 15 15 5\nNot a number: zero. Syntax: collision cylindercylindertrace " });
	// One line each: neither the native call stack nor the number conversion's own text.
	EXPECT_EQ(out.find("\nat "), std::string::npos) << out;
	EXPECT_EQ(out.find("stod"), std::string::npos) << out;
	EXPECT_EQ(Count(out, ".000000"), 3u) << out;
}
