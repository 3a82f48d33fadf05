#include "Commandlet/ExportCommandlet.h"
#include "Debugger/DebuggerApp.h"

void ExportCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void ExportCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: export <command> (packages)", "Commands: all scripts textures sounds music meshes level" });
}
