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

	static void SaveTimeDemo(UObject* self, const std::string& name);
};
