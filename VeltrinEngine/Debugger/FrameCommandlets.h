#pragma once

#include "Debugger/Commandlet.h"

// The call stack and the choice of the frame the inspecting commands work on.

class CallstackCommandlet : public Commandlet
{
public:
	CallstackCommandlet() : Commandlet("bt", "backtrace", "Show call stack") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};

class SelectFrameCommandlet : public Commandlet
{
public:
	SelectFrameCommandlet() : Commandlet("f", "frame", "Select the stack frame to operate on") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};

class UpFrameCommandlet : public Commandlet
{
public:
	UpFrameCommandlet() : Commandlet("", "up", "Selects the previous (outer) stack frame or one of the frames preceding it") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};

class DownFrameCommandlet : public Commandlet
{
public:
	DownFrameCommandlet() : Commandlet("", "down", "Selects the next (inner) stack frame or one of the frames following it") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
