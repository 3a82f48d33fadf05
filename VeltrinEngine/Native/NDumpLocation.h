#pragma once

// The native functions of script class DumpLocation.
class NDumpLocation
{
public:
	// Adds the natives of DumpLocation to the native function registry.
	static void RegisterFunctions();
};
