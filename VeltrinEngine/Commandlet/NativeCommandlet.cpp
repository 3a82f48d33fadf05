/*
 * Answers the native command with the shared not-implemented reply, whatever its arguments, and
 * lists its syntax lines.
 */
#include "Commandlet/NativeCommandlet.h"
#include "Debugger/DebuggerApp.h"

void NativeCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void NativeCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: native extractfuncs", "Syntax: native extractprops", "Syntax: native update" });
}
