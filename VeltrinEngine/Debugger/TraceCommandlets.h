#pragma once

#include "Debugger/Commandlet.h"

// The trace commands: calls of a function name print the call stack or a variable, or break. The trace
// forms of delete, enable and disable are reached by typing "delete trace N" and the like (the breakpoint
// commands of the same words pass them on).

class ListTracesCommandlet : public Commandlet
{
public:
	ListTracesCommandlet() : Commandlet("", "traces", "Print information about the tracepoints") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class TraceCommandlet : public Commandlet
{
public:
	TraceCommandlet() : Commandlet("", "trace", "Set a new trace") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;

	// One cell of a two-cell row, as the print command writes them.
	static void PrintValue(DebuggerApp* app, const std::string& name, const std::string& value, bool endOfRow);
};

class DeleteTraceCommandlet : public Commandlet
{
public:
	DeleteTraceCommandlet() : Commandlet("", "delete", "Remove a trace") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class EnableTraceCommandlet : public Commandlet
{
public:
	EnableTraceCommandlet() : Commandlet("", "enable", "Enable a disabled trace") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class DisableTraceCommandlet : public Commandlet
{
public:
	DisableTraceCommandlet() : Commandlet("", "disable", "Disable a trace") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

// "trace" and a number after delete, enable or disable: runs the trace command of that word with the
// number and answers true; false for any other argument text.
bool PassOnToDeleteTrace(DebuggerApp* app, const std::string& args);
bool PassOnToEnableTrace(DebuggerApp* app, const std::string& args);
bool PassOnToDisableTrace(DebuggerApp* app, const std::string& args);
