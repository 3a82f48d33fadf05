#include "Debugger/CollisionCommandlet.h"
#include "Debugger/DebuggerApp.h"

void CollisionCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}
