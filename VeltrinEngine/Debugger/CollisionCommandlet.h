#pragma once

#include "Commandlet/DebuggerCommand.h"

// A test bench for the trace of a moving cylinder against a fixed one: "collision cylindercylindertrace"
// with the start, the direction, the start and end values, the centre and the two cylinders' half heights
// and radii writes the distance at which the line meets the combined cylinder (the end value when it does not).
class CollisionCommandlet : public DebuggerCommand
{
public:
	CollisionCommandlet() : DebuggerCommand("", "collision", "Simple collision tester") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
