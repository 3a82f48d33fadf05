#pragma once

// The native functions of script class GameDirectory.
class NGameDirectory
{
public:
	// Adds the natives of GameDirectory to the native function registry.
	static void RegisterFunctions();
};
