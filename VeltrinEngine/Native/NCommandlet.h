#pragma once

#include <string>

class UObject;

// The native functions of script class Commandlet.
class NCommandlet
{
public:
	// Adds the natives of Commandlet to the native function registry.
	static void RegisterFunctions();

	// Script commandlets are not run: reports itself and answers 0.
	static void Main(UObject* self, const std::string& params, int& result);
};
