#pragma once

// The native functions of script class ConEvent.
class NConEvent
{
public:
	// Adds the natives of ConEvent to the native function registry.
	static void RegisterFunctions();
};
