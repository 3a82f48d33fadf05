#pragma once

#include "Debugger/Commandlet.h"

// "run": runs the game loop of the chosen game inside the command.
class RunCommandlet : public Commandlet
{
public:
	RunCommandlet() : Commandlet("r", "run", "Run the game to be debugged") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};

// "quit": ends the debugger once the input read so far has been executed.
class QuitCommandlet : public Commandlet
{
public:
	QuitCommandlet() : Commandlet("q", "quit", "Exit the debugger") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
