/*
 * Feeds scripted lines to the debugger console and checks the answer to each command. Answers runs
 * one console session over all the lines and cuts the captured output apart at the echoed commands
 * and prompts. The breakpoint list and the logger are shared by the whole process, so the tests
 * put back what they change there. One test covers faulty arguments, the other a command that
 * throws.
 */
#include "ConsoleFixture.h"

#include "Commandlet/DebuggerCommand.h"
#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
	// The console's answer to each line: the text between the echoed line and the prompt after it.
	std::vector<std::string> Answers(const std::vector<std::string>& lines, const std::function<void(DebuggerApp&)>& setUp = {})
	{
		std::string input;
		for (const std::string& line : lines)
			input += line + "\n";
		ConsoleFixture console(input);
		console.App.EngineTest = [] { return true; };
		console.App.RegisterCommandlets();
		if (setUp)
			setUp(console.App);
		console.App.ProcessInput();
		std::string out = StripEscapes(console.TakeOutput());
		std::vector<std::string> answers;
		size_t at = 0;
		for (const std::string& line : lines)
		{
			// The search starts behind the previous echo, so a line given twice finds its own
			// answer each time.
			size_t echo = out.find("> " + line + "\n", at);
			if (echo == std::string::npos)
			{
				// Keeps one entry per line, so later answers still line up with their commands.
				answers.push_back("(no echo)");
				continue;
			}
			// A command that writes nothing is followed by the blank line at once.
			size_t start = echo + line.size() + 3;
			// The search starts one character early, at the line feed of the echo itself. For a
			// silent command the output is "> delete +0\n\n> ": the match is then at start - 1,
			// before start, and the answer is empty. Searching from start would miss it and run on
			// into the next command's text.
			size_t end = out.find("\n\n> ", start - 1);
			answers.push_back(end == std::string::npos ? out.substr(start) : end < start ? std::string() : out.substr(start, end - start));
			at = start;
		}
		return answers;
	}

	// A breakpoint list of one entry for the time of a test.
	struct OneBreakpoint
	{
		// The constructor adds to the static list and the destructor clears all of it, including
		// whatever a command added meanwhile.
		OneBreakpoint() { Frame::Breakpoints.push_back({ NameString("Pkg.Cls"), NameString("Func"), NameString(), nullptr, true }); }
		~OneBreakpoint() { Frame::Breakpoints.clear(); }
	};

	const std::string BreakSyntax = "Syntax: break <package.class> <function> [state] [statement], or: break error";
	const std::string CollisionSyntax = "Syntax: collision cylindercylindertrace <start x y z> <direction x y z> <start value> <end value> "
		"<centre x y z> <half height 1> <radius 1> <half height 2> <radius 2>";
}

TEST(CommandArgumentsTest, AMistakeInTheArgumentsGetsOneLineWithTheSyntaxAndChangesNothing)
{
	// With one entry at index 0, a faulty number that was read as 0 would delete a real
	// breakpoint, and the size check below would notice.
	OneBreakpoint breakpoint;
	struct Case
	{
		std::string Line;
		std::string Answer;
	};
	// The two full collision lines have the right count of 15 numbers, so only the bad value can
	// be at fault. 1e999 is written like a number but is too large for a double, and is refused
	// like a word. In the break line, None fills the place of the state so that "second" lands on
	// the statement number.
	const std::vector<Case> cases = {
		{ "delete x", "Not a breakpoint number: x. Syntax: delete <breakpoint index>" },
		{ "delete", "A breakpoint number is needed. Syntax: delete <breakpoint index>" },
		{ "enable one", "Not a breakpoint number: one. Syntax: enable <breakpoint index>" },
		{ "disable -", "Not a breakpoint number: -. Syntax: disable <breakpoint index>" },
		{ "delete trace x", "Not a trace number: x. Syntax: delete trace <trace index>" },
		{ "break", "A class and a function are needed. " + BreakSyntax },
		{ "break A.B.C", "A class and a function are needed, not A.B.C. " + BreakSyntax },
		{ "break Pkg.Cls Func None second", "Not a statement number: second. " + BreakSyntax },
		{ "break a b c 1 e", "Too many arguments. " + BreakSyntax },
		{ "collision", "Invalid number of arguments. " + CollisionSyntax },
		{ "collision cylindercylindertrace 1 2 3", "Invalid number of arguments. " + CollisionSyntax },
		{ "collision cylindercylindertrace -100 zero 0 1 0 0 0 1000 0 0 0 5 15 15 5", "Not a number: zero. " + CollisionSyntax },
		{ "collision cylindercylindertrace -100 0 0 1 0 0 0 1e999 0 0 0 5 15 15 5", "Not a number: 1e999. " + CollisionSyntax },
		{ "frame top", "Not a frame number: top. Syntax: frame [frame index]" },
		{ "up x", "Not a frame number: x. Syntax: up [number of frames]" },
		{ "down x", "Not a frame number: x. Syntax: down [number of frames]" },
		{ "cc /does/not/exist", "No such folder: /does/not/exist. Syntax: cc <path to scripts directory>" },
		{ "compile /does/not/exist", "No such folder: /does/not/exist. Syntax: cc <path to scripts directory>" },
	};
	std::vector<std::string> lines;
	for (const Case& c : cases)
		lines.push_back(c.Line);
	// All the faulty lines run in one session, so each must also leave the console able to take
	// the next.
	std::vector<std::string> answers = Answers(lines);
	ASSERT_EQ(answers.size(), cases.size());
	for (size_t i = 0; i < cases.size(); i++)
		EXPECT_EQ(answers[i], cases[i].Answer) << cases[i].Line;
	// Breakpoint #0 is still there, and break error was not set by any of them.
	EXPECT_EQ(Frame::Breakpoints.size(), 1u);
	EXPECT_FALSE(Frame::BreakOnError);

	// Numbers are still read from the start of the text.
	EXPECT_EQ(Answers({ "disable 0th", "delete +0" }), (std::vector<std::string>{ "Breakpoint #0 disabled", "" }));
	// A successful delete prints nothing, so the empty list is what proves that "+0" was read as
	// index 0.
	EXPECT_TRUE(Frame::Breakpoints.empty());
}

TEST(CommandArgumentsTest, AFailingCommandShowsItsMessageAndLeavesTheNativeCallStackToTheLogFile)
{
	class FailingCommandlet : public DebuggerCommand
	{
	public:
		FailingCommandlet() : DebuggerCommand("", "fail", "Fails") {}
		void OnCommand(DebuggerApp*, const std::string&) override { Exception::Throw("The argument is wrong"); }
		void OnPrintHelp(DebuggerApp*) override {}
	};
	std::vector<std::string> shown;
	// The callback set below refers to the local list shown, so the previous one must be back
	// before this test ends.
	auto previous = std::move(Logger::Get().LineCallback);
	Logger::Get().LineCallback = [&](const LogMessageLine& line) { shown.push_back(line.Text); };
	// The logger keeps lines from earlier tests; only those from this index on belong to this
	// command.
	size_t from = Logger::Get().Lines.size();
	std::vector<std::string> answers =
		Answers({ "fail now" }, [](DebuggerApp& app) { app.Commandlets.push_back(std::make_unique<FailingCommandlet>()); });
	Logger::Get().LineCallback = std::move(previous);

	EXPECT_EQ(answers, (std::vector<std::string>{ "The argument is wrong" }));
	std::string logged;
	for (size_t i = from; i < Logger::Get().Lines.size(); i++)
		logged += Logger::Get().Lines[i].Text + "\n";
	// Searching backwards from position 0 can match only at the start, so the failure message has
	// to be the first new line in the log.
	EXPECT_EQ(logged.rfind("Command \"fail now\" failed: The argument is wrong\n", 0), 0u) << logged;
	EXPECT_NE(logged.find("\nat "), std::string::npos) << logged;
	// The log received the message and the stack, yet none of those lines may reach the callback;
	// the user sees just the one-line answer.
	EXPECT_TRUE(shown.empty());
}
