/*
 * Checks what the inspecting commands print for a stack of script frames, and how the expression
 * tree is laid out in columns. The stack tests go through Session, which has the probe program
 * build the frames and run the typed lines in a separate process. The last test calls
 * PrintExpression directly on nodes made by hand, so that it can compare whole rows.
 */
#include "ConsoleFixture.h"

#include "Debugger/PrintExpression.h"
#include "Support/ProbeRun.h"
#include "Support/TestFiles.h"
#include "UObject/ObjectTestSupport.h"
#include "UObject/UFunction.h"
#include "UObject/UProperty.h"
#include "UObject/UState.h"
#include "VM/Bytecode.h"
#include "VM/Frame.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
	// Has the probe write the script fixtures into a temporary folder, then runs it again over
	// them with the given frames and with input as its standard input. Returns everything it
	// printed, without escape sequences. Frames are given outermost first, so the last one shows
	// as #0.
	std::string Session(const std::vector<std::string>& frames, const std::string& input)
	{
		TempFolder folder;
		RunProbe(VE_PROBE_PATH, { "fixture-scripts", folder.Root.string() });
		std::string inputPath = folder.Path("input.txt");
		WriteTestFile(inputPath, input);
		// The command goes through a shell, so the paths are quoted.
		std::string command = std::string("'") + VE_PROBE_PATH + "' debugger-frames '" + folder.Root.string() + "' DebugFixtures";
		for (const std::string& frame : frames)
			command += " " + frame;
		command += " < '" + inputPath + "'";
		std::string output;
		if (FILE* pipe = popen(command.c_str(), "r"))
		{
			char buffer[4096];
			size_t count;
			while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
				output.append(buffer, count);
			pclose(pipe);
		}
		return StripEscapes(output);
	}
}

TEST(DebuggerFramesTest, ShowsTheStackSelectsFramesAndListsTheirCode)
{
	std::string out = Session({ "Lines.Outer:4", "Lines.Middle:1", "Lines.Inner:1" },
		"bt\nframe 5\ndown 3\nup abc\nframe -1\nup\nd\nd function\nd debuginfo\nd Function\n");
	EXPECT_NE(out.find("> bt\n#0: Lines.Inner line 8: Count = 5\n#1: Lines.Middle line 13: Inner()\n#2: Lines.Outer line 21: Middle()\n"),
		std::string::npos) << out;
	// An index past the stack is kept and shows nothing; down from there reaches frame 2.
	EXPECT_NE(out.find("> frame 5\n\n> down 3\n#2: Lines.Outer line 21\n"), std::string::npos) << out;
	// A count that is no number is answered and moves nothing.
	EXPECT_NE(out.find("> up abc\nNot a frame number: abc. Syntax: up [number of frames]\n"), std::string::npos) << out;
	// -1 names no frame; up from there is clamped to the innermost.
	EXPECT_NE(out.find("> frame -1\n\n> up\n#0: Lines.Inner line 8\n"), std::string::npos) << out;
	// The arrow marks the line of the selected frame in the source listing.
	EXPECT_NE(out.find(" ->     Count = 5;\n"), std::string::npos) << out;
	EXPECT_NE(out.find("> d\nCount = 5\n\n> d function\nCount = 5\nreturn nothing\n\n"), std::string::npos) << out;
	// The argument is matched by case: "Function" is not "function" and prints just the current
	// statement, as a bare d does.
	EXPECT_NE(out.find("> d debuginfo\nLine 8: Skip\nLine 6: Return\nCount = 5\n\n> d Function\nCount = 5\n"), std::string::npos) << out;

	// The tree rows keep their columns: label at character 65, kind at 86.
	std::string full = Session({ "Lines.Outer:4" }, "d full function\n");
	std::istringstream rows(full);
	// Counts the rows looked at, so that the loop cannot pass by matching none.
	int checked = 0;
	for (std::string row; std::getline(rows, row);)
	{
		if (row.find("Statement[3]") != std::string::npos || row.find("Left side") != std::string::npos)
		{
			// The search starts at 64, which must be the blank between the columns; a label
			// starting at 64 or after 65 fails.
			EXPECT_EQ(row.find_first_not_of(' ', 64), 65u) << row;
			checked++;
		}
		if (row.find("Instance variable") != std::string::npos)
		{
			EXPECT_EQ(row.find("Instance variable"), 86u) << row;
		}
	}
	EXPECT_GE(checked, 2);
	EXPECT_NE(full.find("--> "), std::string::npos);

	// With no frames the inspecting commands print nothing.
	EXPECT_EQ(Session({}, "bt\nframe\nlist\nd\nd debuginfo\n"), "> bt\n\n> frame\n\n> list\n\n> d\n\n> d debuginfo\n\n> ");
}

TEST(DebuggerFramesTest, ABacktraceThroughANativeAndAStateWithoutCodeShowsTheirLines)
{
	// A state's function called from a native called from a function that a state without code stands under:
	// the native's frame is at its start, as a running native's is; the state's at its stop.
	std::string out = Session({ "Lines.Dying:1", "Lines.Total:2", "Lines.Note:0", "Lines.Dying.Touched:1" }, "bt\nframe 3\n");
	EXPECT_NE(out.find("> bt\n#0: Lines.Dying.Touched line 132: Count = 10\n#1: Lines.Note line 125\n#2: Lines.Total line 122: return Count\n"
		"#3: Lines.Dying line 128: stop\n"), std::string::npos) << out;
	EXPECT_NE(out.find("> frame 3\n#3: Lines.Dying line 128\n"), std::string::npos) << out;
	EXPECT_EQ(out.find("does not match"), std::string::npos) << out;
}

TEST(DebuggerFramesTest, TreeRowsFillTheirColumnsAndMarkOnlyTheCurrentNode)
{
	// The -1 shows up as 4294967295 in the rows below, since the tree prints the constant
	// unsigned.
	IntConstExpression value;
	value.Value = -1;
	StructMemberExpression member;
	member.Struct = &value;
	member.Field = NewProperty<UIntProperty>("X");
	FinalFunctionExpression call;
	UFunction* inner = NewField<UFunction>("F");
	UState* state = NewField<UState>("S");
	// F lies in state S, which lies in class C, so the call's row names it C.S.F.
	inner->OuterStruct = state;
	state->OuterStruct = MakeClass("C", nullptr, {});
	call.Function = inner;

	ConsoleFixture console("");
	// The current expression is static and outlives this test, so the old one is put back after
	// printing.
	Expression* current = Frame::CurrentExpression;
	Frame::CurrentExpression = &member;
	PrintExpression::Print(&console.App, "A label of 25 characters.", &member, 0);
	// Depth 31 indents by 62 characters after the 4 of the marker. The name then starts at 66,
	// past the label's column at 65, so the label simply follows it after one blank.
	PrintExpression::Print(&console.App, "Statement[1]", &call, 31);
	PrintExpression::Print(&console.App, "Value", nullptr, 1);
	Frame::CurrentExpression = current;
	// In the first row 4 + 13 + 47 characters fill 64, and a blank puts the label at 65. That
	// label is longer than its 20 columns and is printed whole. A null node still gets a row, of
	// kind Null.
	EXPECT_EQ(console.TakeOutput(),
		"--> " + std::string("Struct member") + std::string(47, ' ') + " A label of 25 characters. \n"
		"      4294967295" + std::string(48, ' ') + " Struct               Int const\n"
		"      X" + std::string(57, ' ') + " Field                Property\n"
		"    " + std::string(62, ' ') + "C.S.F Statement[1]         Final call\n"
		"      " + std::string(58, ' ') + " Value                Null\n");
}
