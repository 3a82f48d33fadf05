#pragma once

#include "Debugger/Commandlet.h"

// Printing variables, objects and the locals of the selected frame.
// Until their behaviour is built, the commands answer "Not implemented"; their words and help are final.

class PrintCommandlet : public Commandlet
{
public:
	PrintCommandlet() : Commandlet("p", "print", "Print content of variable") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class LocalsCommandlet : public Commandlet
{
public:
	LocalsCommandlet() : Commandlet("", "locals", "Print the local variables in the currently selected stack frame") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
