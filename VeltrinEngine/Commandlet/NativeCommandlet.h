#pragma once

#include "Debugger/Commandlet.h"

// The developer command that extracts the games' native tables and updates the registration sources.
// Until their behaviour is built, the commands answer "Not implemented"; their words and help are final.

class NativeCommandlet : public Commandlet
{
public:
	NativeCommandlet() : Commandlet("", "native", "Extract native info or assemble code from native info") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};
