#pragma once

#include "Debugger/Commandlet.h"

// The developer command that exports scripts and resources from the packages.
// Until their behaviour is built, the commands answer "Not implemented"; their words and help are final.

class ExportCommandlet : public Commandlet
{
public:
	ExportCommandlet() : Commandlet("", "export", "Extract data from the packages") {}
	void OnCommand(DebuggerApp* app, const std::string& args) override;
	void OnPrintHelp(DebuggerApp* app) override;
};
