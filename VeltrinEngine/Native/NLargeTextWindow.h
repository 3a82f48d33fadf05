#pragma once

// The native functions of script class LargeTextWindow.
class NLargeTextWindow
{
public:
	// Adds the natives of LargeTextWindow to the native function registry.
	static void RegisterFunctions();
};
