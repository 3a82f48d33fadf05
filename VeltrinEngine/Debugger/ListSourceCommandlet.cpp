/*
 * Lists source for the selected frame's line, and writes nothing when no frame is selected.
 */
#include "Debugger/ListSourceCommandlet.h"
#include "Debugger/DebuggerApp.h"
#include "Debugger/SourceListing.h"
#include "VM/Frame.h"

void ListSourceCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	Frame* frame = app->GetSelectedFrame();
	if (frame)
		PrintSourceLines(app, GetFrameLine(frame), nullptr);
}
