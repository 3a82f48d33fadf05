#include "Debugger/PrintCommandlets.h"
#include "Debugger/DebuggerApp.h"

void PrintCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}

void PrintCommandlet::OnPrintHelp(DebuggerApp* app)
{
	WriteLines(app, { "Syntax: print                            - list all objects", "        print <object name> <property>   - print object property", "        print /<regex>                   - list objects matching regular expression", "        print /<regex> <property>        - print property for objects matching regular expression", "        print /<regex> state             - print state info for objects matching regular expression" });
}

void LocalsCommandlet::OnCommand(DebuggerApp* app, const std::string&)
{
	WriteNotImplemented(app);
}
