#include "Debugger/TraceCommandlets.h"
#include "Debugger/DebuggerApp.h"

void ListTracesCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void ListTracesCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: traces" });
}

void TraceCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void TraceCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: trace <function>              - Print callstack when called", "        trace <function> <property>   - Print variable when called ", "        trace <function> break        - Break debugger when called " });
}

void DeleteTraceCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void DeleteTraceCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: delete <trace index>" });
}

void EnableTraceCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void EnableTraceCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: enable <trace index>" });
}

void DisableTraceCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void DisableTraceCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: disable <trace index>" });
}
