#pragma once

#include "Commandlet/DebuggerCommand.h"

#include <string>
#include <utility>
#include <vector>

// Printing variables, objects and the locals of the selected frame.

class PrintCommandlet : public DebuggerCommand
{
public:
	PrintCommandlet() : DebuggerCommand("p", "print", "Print content of variable") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;

	// One name/value cell: the name, then the value in colour from column 33, padded to 56 characters unless
	// the cell ends its row (then a line end follows).
	static void PrintNameValue(DebuggerApp* app, const std::string& name, const std::string& value, bool endOfRow);
	// The (name, value) pairs a dotted path names: a local or instance variable of the selected frame (every
	// element of an array), else an actor of the level by name, followed along object references. A path
	// that resolves to nothing is reported here and gives no pairs.
	static std::vector<std::pair<std::string, std::string>> ResolveVariable(DebuggerApp* app, const std::string& args);
};

class LocalsCommandlet : public DebuggerCommand
{
public:
	LocalsCommandlet() : DebuggerCommand("", "locals", "Print the local variables in the currently selected stack frame") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
