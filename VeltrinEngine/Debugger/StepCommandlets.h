#pragma once

#include "Debugger/Commandlet.h"

// Stepping through script code from a break, and letting it go on.

class StepInCommandlet : public Commandlet
{
public:
	StepInCommandlet() : Commandlet("", "step", "Go to next source line, diving into function") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class StepOverCommandlet : public Commandlet
{
public:
	StepOverCommandlet() : Commandlet("n", "next", "Go to next source line, but don't dive into functions") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class StepOutCommandlet : public Commandlet
{
public:
	StepOutCommandlet() : Commandlet("", "finish", "Continue until the current function returns") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class ContinueCommandlet : public Commandlet
{
public:
	ContinueCommandlet() : Commandlet("c", "continue", "Continue normal execution") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};
