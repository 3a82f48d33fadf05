#pragma once

#include "Commandlet/DebuggerCommand.h"

// The breakpoint commands: listing, setting, removing, enabling and disabling the virtual machine's breakpoints.

class ListBreakpointsCommandlet : public DebuggerCommand
{
public:
	ListBreakpointsCommandlet() : DebuggerCommand("", "breakpoints", "Print information about the break- and watchpoints") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class BreakpointCommandlet : public DebuggerCommand
{
public:
	BreakpointCommandlet() : DebuggerCommand("", "break", "Set a new breakpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class WatchpointCommandlet : public DebuggerCommand
{
public:
	WatchpointCommandlet() : DebuggerCommand("", "watch", "Set a new watchpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class DeleteBreakpointCommandlet : public DebuggerCommand
{
public:
	DeleteBreakpointCommandlet() : DebuggerCommand("", "delete", "Remove a breakpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class ClearBreakpointsCommandlet : public DebuggerCommand
{
public:
	ClearBreakpointsCommandlet() : DebuggerCommand("", "clear", "Remove all breakpoints and traces") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class EnableBreakpointCommandlet : public DebuggerCommand
{
public:
	EnableBreakpointCommandlet() : DebuggerCommand("", "enable", "Enable a disabled breakpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};

class DisableBreakpointCommandlet : public DebuggerCommand
{
public:
	DisableBreakpointCommandlet() : DebuggerCommand("", "disable", "Disable a breakpoint") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};
