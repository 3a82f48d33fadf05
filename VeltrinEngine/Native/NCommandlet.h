#pragma once

// The native functions of script class Commandlet.
class NCommandlet
{
public:
	// Adds the natives of Commandlet to the native function registry.
	static void RegisterFunctions();
};
