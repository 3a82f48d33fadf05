#pragma once

#include "Commandlet/DebuggerCommand.h"

// The trace commands: calls of a function name print the call stack or a variable, or break. The trace
// forms of delete, enable and disable are reached by typing "delete trace N" and the like (the breakpoint
// commands of the same words pass them on).

class ListTracesCommandlet : public DebuggerCommand
{
public:
	ListTracesCommandlet() : DebuggerCommand("", "traces", "Print information about the tracepoints") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class TraceCommandlet : public DebuggerCommand
{
public:
	TraceCommandlet() : DebuggerCommand("", "trace", "Set a new trace") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;

	// One cell of a two-cell row, as the print command writes them.
	static void PrintValue(DebuggerApp* app, const std::string& name, const std::string& value, bool endOfRow);
};

class DeleteTraceCommandlet : public DebuggerCommand
{
public:
	DeleteTraceCommandlet() : DebuggerCommand("", "delete", "Remove a trace") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class EnableTraceCommandlet : public DebuggerCommand
{
public:
	EnableTraceCommandlet() : DebuggerCommand("", "enable", "Enable a disabled trace") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class DisableTraceCommandlet : public DebuggerCommand
{
public:
	DisableTraceCommandlet() : DebuggerCommand("", "disable", "Disable a trace") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

// "trace" and a number after delete, enable or disable: runs the trace command of that word with the
// number and answers true; false for any other argument text.
bool PassOnToDeleteTrace(DebuggerApp* app, const std::string& args);
bool PassOnToEnableTrace(DebuggerApp* app, const std::string& args);
bool PassOnToDisableTrace(DebuggerApp* app, const std::string& args);
