#pragma once

// The native functions of script class Console.
class NConsole
{
public:
	// Adds the natives of Console to the native function registry.
	static void RegisterFunctions();
};
