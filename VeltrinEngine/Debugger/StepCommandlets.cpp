#include "Debugger/StepCommandlets.h"
#include "Commandlet/ConsoleText.h"
#include "Debugger/DebuggerApp.h"
#include "VM/Frame.h"

namespace
{
	// A step starts from the frame that is stopped; without a break there is none, and nothing changes.
	void StartStep(DebuggerApp* app, void (*step)())
	{
		if (app->BreakDepth == 0 || Frame::Callstack.empty())
		{
			app->Write("No script is stopped at a break" + NewLine());
			return;
		}
		step();
		app->ResumeProgram = true;
	}
}

void StepInCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	StartStep(app, &Frame::StepInto);
}

void StepInCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: step" });
}

void StepOverCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	StartStep(app, &Frame::StepOver);
}

void StepOverCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: next" });
}

void StepOutCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	StartStep(app, &Frame::StepOut);
}

void StepOutCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: finish" });
}

void ContinueCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	// Also outside a break: the next break then reports itself and goes on at once.
	Frame::Resume();
	app->ResumeProgram = true;
}

void ContinueCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: continue" });
}
