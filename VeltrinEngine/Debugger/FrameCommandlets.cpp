/*
 * Lists the script call stack and moves the selection the inspecting commands work on. Frame
 * numbers count from the innermost frame, the reverse of the order in Frame::Callstack. A new
 * selection is stored in the application together with a cleared list offset, and the frame is
 * then printed.
 */
#include "Debugger/FrameCommandlets.h"
#include "Debugger/DebuggerApp.h"
#include "UObject/UStruct.h"
#include "VM/Bytecode.h"
#include "VM/Frame.h"

#include <algorithm>
#include <cstdint>

namespace
{
	// Moves the selection by the number in args (1 when empty) towards the outer (+) or inner (-) frames;
	// it stops at the innermost frame but may pass the outermost.
	void MoveSelection(DebuggerApp* app, const std::string& args, int direction)
	{
		if (!args.empty() && !DebuggerCommand::CheckNumberArgument(app, args, "frame", direction > 0 ? "Syntax: up [number of frames]" : "Syntax: down [number of frames]"))
			return;
		int64_t count = args.empty() ? 1 : ParseConsoleNumber(args);
		// The sum is made in 64 bits so that a large count cannot overflow before the clamp. From
		// frame 2, "down 5" gives -3 and selects frame 0.
		int64_t index = int64_t(app->SelectedFrameIndex) + direction * count;
		app->SelectedFrameIndex = static_cast<int>(std::clamp<int64_t>(index, 0, INT32_MAX));
		app->ListOffset = 0;
		app->PrintCurrentFrame();
	}
}

void CallstackCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	for (size_t k = 0; k < Frame::Callstack.size(); k++)
	{
		// The innermost call is the last entry: with three frames, #0 reads index 2 and #2 reads
		// index 0.
		Frame* frame = Frame::Callstack[Frame::Callstack.size() - 1 - k];
		UStruct* func = frame->Func;
		Expression* statement = nullptr;
		// StatementIndex is one past the statement shown: 1 means Statements[0], and 0 means there
		// is none to show yet.
		if (func && frame->StatementIndex > 0 && func->Code && frame->StatementIndex - 1 < func->Code->Statements.size())
			statement = func->Code->Statements[frame->StatementIndex - 1];
		int32_t line = func ? func->Line : 0;
		if (statement)
		{
			// A result of -1 means the statement has no known line, and the function's own line
			// stays.
			int32_t statementLine = func->GetLineForStatement(statement);
			if (statementLine != -1)
				line = statementLine;
		}
		app->Write("#" + std::to_string(k) + ": " + SetColor(ConsoleColor::Cyan) + ConsoleSafeText(Frame::GetFunctionName(frame)) + ResetColor() + " line " +
			SetColor(ConsoleColor::Cyan) + std::to_string(line) + ResetColor());
		if (statement)
		{
			app->Write(": ");
			app->WriteStatement(statement);
		}
		app->Write(NewLine());
	}
}

void SelectFrameCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	if (!args.empty())
	{
		if (!CheckNumberArgument(app, args, "frame", "Syntax: frame [frame index]"))
			return;
		app->SelectedFrameIndex = ParseConsoleNumber(args);
		app->ListOffset = 0;
	}
	app->PrintCurrentFrame();
}

void UpFrameCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	MoveSelection(app, args, 1);
}

void DownFrameCommandlet::OnCommand(DebuggerApp* app, const std::string& args)
{
	MoveSelection(app, args, -1);
}
