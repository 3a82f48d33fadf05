#pragma once

// The native functions of script class StatLog.
class NStatLog
{
public:
	// Adds the natives of StatLog to the native function registry.
	static void RegisterFunctions();
};
