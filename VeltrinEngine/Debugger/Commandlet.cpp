#include "Debugger/Commandlet.h"
#include "Debugger/DebuggerApp.h"

void Commandlet::WriteLines(DebuggerApp* app, std::initializer_list<const char*> lines)
{
	for (const char* line : lines)
		app->Write(std::string(line) + NewLine());
}

void Commandlet::WriteNotImplemented(DebuggerApp* app)
{
	app->Write("Not implemented" + NewLine());
}
