#pragma once

#include "Debugger/Commandlet.h"

// The source listing of the selected frame, six lines at a time.

class ListSourceCommandlet : public Commandlet
{
public:
	ListSourceCommandlet() : Commandlet("l", "list", "Show source code") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
