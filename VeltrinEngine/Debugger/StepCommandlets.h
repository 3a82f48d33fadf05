/*
 * Declares the commands that let a stopped script move on. The three stepping commands need a
 * script stopped at a break and otherwise only report that there is none; each picks a different
 * Frame step before setting ResumeProgram. Continuing has no such condition.
 */
#pragma once

#include "Commandlet/DebuggerCommand.h"

// Stepping through script code from a break, and letting it go on.

class StepInCommandlet : public DebuggerCommand
{
public:
	StepInCommandlet() : DebuggerCommand("", "step", "Go to next source line, diving into function") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class StepOverCommandlet : public DebuggerCommand
{
public:
	StepOverCommandlet() : DebuggerCommand("n", "next", "Go to next source line, but don't dive into functions") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class StepOutCommandlet : public DebuggerCommand
{
public:
	StepOutCommandlet() : DebuggerCommand("", "finish", "Continue until the current function returns") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

// Calls Frame::Resume and sets ResumeProgram whether or not a break is in force.
class ContinueCommandlet : public DebuggerCommand
{
public:
	ContinueCommandlet() : DebuggerCommand("c", "continue", "Continue normal execution") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};
