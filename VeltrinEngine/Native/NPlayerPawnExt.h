#pragma once

// The native functions of script class PlayerPawnExt.
class NPlayerPawnExt
{
public:
	// Adds the natives of PlayerPawnExt to the native function registry.
	static void RegisterFunctions();
};
