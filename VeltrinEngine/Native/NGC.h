#pragma once

// The native functions of script class GC.
class NGC
{
public:
	// Adds the natives of GC to the native function registry.
	static void RegisterFunctions();
};
