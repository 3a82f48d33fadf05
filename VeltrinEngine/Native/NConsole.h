#pragma once

#include "Utils/BitfieldBool.h"

#include <string>

class UObject;

// The native functions of script class Console.
class NConsole
{
public:
	// Adds the natives of Console to the native function registry.
	static void RegisterFunctions();

	// Runs a typed line through the engine's commands; a reply comes back to the console as a message.
	static void ConsoleCommand(UObject* self, const std::string& command, BitfieldBool& result);
	static void SaveTimeDemo(UObject* self, const std::string& name);
};
