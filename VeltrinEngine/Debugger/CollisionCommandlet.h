#pragma once

#include "Debugger/Commandlet.h"

// A test bench for the trace of a moving cylinder against a fixed one.
// Until their behaviour is built, the commands answer "Not implemented"; their words and help are final.

class CollisionCommandlet : public Commandlet
{
public:
	CollisionCommandlet() : Commandlet("", "collision", "Simple collision tester") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp*) override {}
};
