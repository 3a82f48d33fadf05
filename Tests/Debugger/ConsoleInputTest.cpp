#include "ConsoleFixture.h"

#include "Utils/Logger.h"

#include <gtest/gtest.h>

namespace
{
	const std::string Prompt = "> \033[92m";
	const std::string EraseOne = "\033[1D\033[1P";

	// A command that records what it was given, and asks for a line of its own when told to.
	class RecordingCommandlet : public DebuggerCommand
	{
	public:
		RecordingCommandlet(std::vector<std::string>& log, bool readsLine)
			: DebuggerCommand("rec", "record", "Record the arguments"), Log(log), ReadsLine(readsLine) {}
		void OnCommand(DebuggerApp* app, const std::string& args) override
		{
			Log.push_back("args:" + args);
			if (ReadsLine)
				Log.push_back("line:" + app->ReadLine());
		}
		void OnPrintHelp(DebuggerApp* app) override { app->Write("record help\n"); }

		std::vector<std::string>& Log;
		bool ReadsLine;
	};

	class ThrowingCommandlet : public DebuggerCommand
	{
	public:
		ThrowingCommandlet() : DebuggerCommand("", "fail", "Fail") {}
		void OnCommand(DebuggerApp*, const std::string&) override { throw std::runtime_error("it failed\n"); }
		void OnPrintHelp(DebuggerApp*) override {}
	};
}

TEST(ConsoleInputTest, EditsTheLineFromTheBytesThatArrive)
{
	const struct { std::string Input; std::string EditLine; std::string Output; } cases[] = {
		{ "abc", "abc", Prompt + "abc" },
		// The delete key echoes what came before it, then erases one character.
		{ "ru\x7fun", "run", Prompt + "ru" + EraseOne + "un" },
		{ "\x7f\x7f" "a", "a", Prompt + "a" },
		{ "ab\x7f\x7f\x7f", "", Prompt + "ab" + EraseOne + EraseOne },
		// Escape sequences, control bytes and non-ASCII bytes end what the segment adds.
		{ "ab\033[Acd", "ab", Prompt + "ab" },
		{ "h\xc3\xa9llo", "h", Prompt + "h" },
		{ "x\ty", "x", Prompt + "x" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Input);
		ConsoleFixture console(c.Input);
		console.App.ProcessInput();
		EXPECT_EQ(console.App.EditLine, c.EditLine);
		EXPECT_EQ(console.TakeOutput(), c.Output);
	}
}

TEST(ConsoleInputTest, ExecutesCompleteLinesAndKeepsTheRestForTheNextCall)
{
	std::vector<std::string> log;
	ConsoleFixture console("record  a  b \r\n rec x\n\nrec y\nrecord\nrec z\npartial");
	console.App.Commandlets.push_back(std::make_unique<RecordingCommandlet>(log, false));
	console.App.ProcessInput();
	// The carriage return ends the first line's text; a line starting with a space has no command word.
	EXPECT_EQ(log, (std::vector<std::string>{ "args:a  b ", "args:y", "args:", "args:z" }));
	EXPECT_EQ(console.App.EditLine, "partial");
	EXPECT_TRUE(console.App.EnteredLine.empty());

	// An empty line takes the bare prompt off its line and shows a new one below.
	ConsoleFixture empty("\n");
	empty.App.ProcessInput();
	EXPECT_EQ(empty.TakeOutput(), Prompt + "\033[0m\033[2D\033[2P\n" + Prompt);
}

TEST(ConsoleInputTest, AnswersUnknownWordsAndPrintsErrorsInRed)
{
	ConsoleFixture console("Run\nfail\nhelp nothing\n");
	console.App.Commandlets.push_back(std::make_unique<ThrowingCommandlet>());
	console.App.ProcessInput();
	std::string output = console.TakeOutput();
	EXPECT_NE(output.find("Unknown command\n"), std::string::npos);
	EXPECT_NE(output.find("\033[91mit failed\033[0m\n"), std::string::npos);
	EXPECT_FALSE(console.App.LineRequested);
	// "help" with a word no command has prints nothing between its line and the next prompt.
	EXPECT_NE(output.find("help nothing\033[0m\n\n" + Prompt), std::string::npos);
}

TEST(ConsoleInputTest, ARequestedLineLeavesTheLinesBehindItForLaterLoops)
{
	std::vector<std::string> log;
	ConsoleFixture console("rec first\n\nanswer\nrec second\n");
	console.App.Commandlets.push_back(std::make_unique<RecordingCommandlet>(log, true));
	console.App.ProcessInput();
	// The second command's ReadLine finds the input at its end and gets "".
	EXPECT_EQ(log, (std::vector<std::string>{ "args:first", "line:answer", "args:second", "line:" }));
	EXPECT_TRUE(console.App.InputEnded);
}

TEST(ConsoleInputTest, ReadLineReturnsEmptyOnceInputHasEnded)
{
	ConsoleFixture console("one\ntwo");
	EXPECT_EQ(console.App.ReadLine(), "one");
	EXPECT_EQ(console.App.ReadLine(), "");
	EXPECT_TRUE(console.App.InputEnded);
	// Waiting after the end returns at once.
	console.App.WaitForInput();
}

TEST(ConsoleInputTest, PrintsLogLinesAboveTheTypedLine)
{
	ConsoleFixture console("bre");
	console.App.ProcessInput();
	console.TakeOutput();
	LogMessageLine line;
	line.Time = 0.5f;
	line.Source = "Pawn.Tick";
	line.Text = "hello\033[2J";
	console.App.PrintLogLine(line);
	std::string expected = "\033[0m\033[5D\033[5P" "\033[96m0.500     \033[0m Pawn.Tick" + std::string(41, ' ') +
		" hello\\x1b[2J\n" + Prompt + "bre";
	EXPECT_EQ(console.TakeOutput(), expected);
	EXPECT_TRUE(console.App.PromptShown);

	// Without a prompt on screen the line is printed alone; an empty source leaves a blank column.
	ConsoleFixture quiet("");
	line.Source.clear();
	line.Text = "x";
	quiet.App.PrintLogLine(line);
	EXPECT_EQ(quiet.TakeOutput(), "\033[96m0.500     \033[0m " + std::string(50, ' ') + " x\n");
}

TEST(ConsoleInputTest, OutputOtherCommandsEndThePromptLineWithTheTypedTextKept)
{
	ConsoleFixture console("pri");
	console.App.ProcessInput();
	console.TakeOutput();
	console.App.EndPromptLine();
	EXPECT_EQ(console.TakeOutput(), "\033[0m\n");
	console.App.PrintPrompt();
	EXPECT_EQ(console.TakeOutput(), Prompt);
	EXPECT_EQ(console.App.EditLine, "pri");
}
