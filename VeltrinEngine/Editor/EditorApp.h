#pragma once

#include "Utils/Array.h"

#include <string>

class CommandLine;

// The editor program: the launcher, the engine for the chosen game and the editor's main window.
class EditorApp
{
public:
	// Runs the program with the arguments after the program name; the exit status. An error that ends
	// it shows in the error window (status 1); without widget resources it raises.
	static int Main(const Array<std::string>& args);

	// The two files "--showcrashreport LOG DMP" names (also "--showcrashreport=LOG DMP"); false when the
	// option is absent. Raises when it names fewer than two files.
	static bool FindCrashReportFiles(const CommandLine& commandLine, std::string& logFile, std::string& dumpFile);

private:
	static int Run(const CommandLine& commandLine);
};
