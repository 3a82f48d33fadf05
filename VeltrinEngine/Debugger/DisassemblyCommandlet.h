#pragma once

#include "Commandlet/DebuggerCommand.h"

// The loaded bytecode of a script function as expression trees.

class DisassemblyCommandlet : public DebuggerCommand
{
public:
	DisassemblyCommandlet() : DebuggerCommand("d", "disassembly", "Print disassembly for function") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
