#pragma once

#include "Debugger/Commandlet.h"

// The loaded bytecode of a script function as expression trees.

class DisassemblyCommandlet : public Commandlet
{
public:
	DisassemblyCommandlet() : Commandlet("d", "disassembly", "Print disassembly for function") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
