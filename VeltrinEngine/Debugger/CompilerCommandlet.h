#pragma once

#include "Commandlet/DebuggerCommand.h"

// "compile": checks a folder tree of class sources with the script compiler and prints its diagnostics.
class CompilerCommandlet : public DebuggerCommand
{
public:
	CompilerCommandlet() : DebuggerCommand("cc", "compile", "Compile unrealscript file") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};
