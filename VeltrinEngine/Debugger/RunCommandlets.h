#pragma once

#include "Commandlet/DebuggerCommand.h"

// "run": runs the game loop of the chosen game inside the command.
class RunCommandlet : public DebuggerCommand
{
public:
	RunCommandlet() : DebuggerCommand("r", "run", "Run the game to be debugged") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};

// "quit": ends the debugger once the input read so far has been executed.
class QuitCommandlet : public DebuggerCommand
{
public:
	QuitCommandlet() : DebuggerCommand("q", "quit", "Exit the debugger") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
