#pragma once

// The native functions of script class ExtString.
class NExtString
{
public:
	// Adds the natives of ExtString to the native function registry.
	static void RegisterFunctions();
};
