#pragma once

#include "Debugger/Commandlet.h"

// The trace commands: calls of a function name print the call stack or a variable, or break.
// Until their behaviour is built, the commands answer "Not implemented"; their words and help are final.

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
