#include "Debugger/DisassemblyCommandlet.h"
#include "Debugger/DebuggerApp.h"

void DisassemblyCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}
