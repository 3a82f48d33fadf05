#include "Debugger/BreakpointCommandlets.h"
#include "Debugger/DebuggerApp.h"

void ListBreakpointsCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void ListBreakpointsCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: breakpoints" });
}

void BreakpointCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void BreakpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: break <package.class> <function> [state] [statement]", "Syntax: break error", "Example: break Botpack.TeamGamePlus FindPlayerStart None 18" });
}

void WatchpointCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void WatchpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: watch <package> <class> <property>" });
}

void DeleteBreakpointCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void DeleteBreakpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: delete <breakpoint index>" });
}

void ClearBreakpointsCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void ClearBreakpointsCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: clear" });
}

void EnableBreakpointCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void EnableBreakpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: enable <breakpoint index>" });
}

void DisableBreakpointCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void DisableBreakpointCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: disable <breakpoint index>" });
}
