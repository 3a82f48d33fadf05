#pragma once

// The native functions of script class FlagBase.
class NFlagBase
{
public:
	// Adds the natives of FlagBase to the native function registry.
	static void RegisterFunctions();
};
