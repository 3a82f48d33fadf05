#pragma once

// The native functions of script class RootWindow.
class NRootWindow
{
public:
	// Adds the natives of RootWindow to the native function registry.
	static void RegisterFunctions();
};
