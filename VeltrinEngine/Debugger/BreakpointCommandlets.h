#pragma once

#include "Debugger/Commandlet.h"

// The breakpoint commands: listing, setting, removing, enabling and disabling the virtual machine's breakpoints.

class ListBreakpointsCommandlet : public Commandlet
{
public:
	ListBreakpointsCommandlet() : Commandlet("", "breakpoints", "Print information about the break- and watchpoints") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class BreakpointCommandlet : public Commandlet
{
public:
	BreakpointCommandlet() : Commandlet("", "break", "Set a new breakpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class WatchpointCommandlet : public Commandlet
{
public:
	WatchpointCommandlet() : Commandlet("", "watch", "Set a new watchpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class DeleteBreakpointCommandlet : public Commandlet
{
public:
	DeleteBreakpointCommandlet() : Commandlet("", "delete", "Remove a breakpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class ClearBreakpointsCommandlet : public Commandlet
{
public:
	ClearBreakpointsCommandlet() : Commandlet("", "clear", "Remove all breakpoints and traces") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class EnableBreakpointCommandlet : public Commandlet
{
public:
	EnableBreakpointCommandlet() : Commandlet("", "enable", "Enable a disabled breakpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class DisableBreakpointCommandlet : public Commandlet
{
public:
	DisableBreakpointCommandlet() : Commandlet("", "disable", "Disable a breakpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};
