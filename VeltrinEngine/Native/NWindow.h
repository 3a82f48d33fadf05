#pragma once

// The native functions of script class Window.
class NWindow
{
public:
	// Adds the natives of Window to the native function registry.
	static void RegisterFunctions();
};
