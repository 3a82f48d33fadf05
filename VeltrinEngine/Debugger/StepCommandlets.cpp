#include "Debugger/StepCommandlets.h"
#include "Debugger/DebuggerApp.h"

void StepInCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void StepInCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: step" });
}

void StepOverCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void StepOverCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: next" });
}

void StepOutCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void StepOutCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: finish" });
}

void ContinueCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void ContinueCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: continue" });
}
