#pragma once

#include <string>

// What the foundation's errors and log lines tell of the script code that is running. The virtual machine
// installs the two texts when it is part of the program; without it (or before it installs them) both are
// empty, so the foundation needs no knowledge of script frames.
class ScriptStack
{
public:
	using TextFunction = std::string (*)();

	// The script call stack as the error texts show it; empty when no script code is running.
	static std::string Callstack() { return CallstackText ? CallstackText() : std::string(); }
	// The script function (or, at the outermost frame, the class) a logged line comes from; empty outside
	// script code.
	static std::string CurrentSource() { return CurrentSourceText ? CurrentSourceText() : std::string(); }

	static void Install(TextFunction callstack, TextFunction currentSource)
	{
		CallstackText = callstack;
		CurrentSourceText = currentSource;
	}

private:
	static inline TextFunction CallstackText = nullptr;
	static inline TextFunction CurrentSourceText = nullptr;
};
