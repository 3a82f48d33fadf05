/*
 * Declares four commands that hand their names and help text to the base class and keep no state.
 * The selection lives in the DebuggerApp, so it lasts from one command to the next.
 */
#pragma once

#include "Commandlet/DebuggerCommand.h"

// The call stack and the choice of the frame the inspecting commands work on.

class CallstackCommandlet : public DebuggerCommand
{
public:
	// Lists the whole stack whichever frame is selected, and leaves the selection alone.
	CallstackCommandlet() : DebuggerCommand("bt", "backtrace", "Show call stack") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};

// Takes an absolute index, while up and down move relative to the present selection.
class SelectFrameCommandlet : public DebuggerCommand
{
public:
	SelectFrameCommandlet() : DebuggerCommand("f", "frame", "Select the stack frame to operate on") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};

class UpFrameCommandlet : public DebuggerCommand
{
public:
	UpFrameCommandlet() : DebuggerCommand("", "up", "Selects the previous (outer) stack frame or one of the frames preceding it") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};

class DownFrameCommandlet : public DebuggerCommand
{
public:
	DownFrameCommandlet() : DebuggerCommand("", "down", "Selects the next (inner) stack frame or one of the frames following it") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
