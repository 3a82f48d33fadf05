#pragma once

// The native functions of script class StatLogFile.
class NStatLogFile
{
public:
	// Adds the natives of StatLogFile to the native function registry.
	static void RegisterFunctions();
};
