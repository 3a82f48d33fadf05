#include "Debugger/ListSourceCommandlet.h"
#include "Debugger/DebuggerApp.h"

void ListSourceCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}
