#pragma once

#include "Commandlet/DebuggerCommand.h"

// The source listing of the selected frame, six lines at a time.

class ListSourceCommandlet : public DebuggerCommand
{
public:
	ListSourceCommandlet() : DebuggerCommand("l", "list", "Show source code") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
