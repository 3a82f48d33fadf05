#pragma once

// The native functions of script class DebugInfo.
class NDebugInfo
{
public:
	// Adds the natives of DebugInfo to the native function registry.
	static void RegisterFunctions();
};
