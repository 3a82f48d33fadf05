#include "Debugger/DebuggerApp.h"
#include "Native/NativeGroups.h"
#include "UObject/NativeClassList.h"
#include "ProgramRuntimeLibraries.h"

#include <exception>
#include <iostream>
#include <string>

// The console debugger program: every argument goes unchanged to the console, which parses them.
int main(int argc, char** argv)
{
	PackageManager::UseNativeGroups(GameNativeGroups);
	PackageManager::UseNativeClasses(RegisterGameNativeClasses);
	// Libraries opened on first use are checked for now, so that a missing one is said at once rather than
	// when something first needs it.
	ReportMissingRuntimeLibraries(std::cerr);
	try
	{
		Array<std::string> args;
		for (int i = 1; i < argc; i++)
			args.push_back(argv[i]);
		DebuggerApp app;
		return app.Main(std::move(args));
	}
	catch (const std::exception& error)
	{
		std::cout << error.what() << std::endl;
		return 1;
	}
}
