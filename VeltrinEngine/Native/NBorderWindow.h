#pragma once

// The native functions of script class BorderWindow.
class NBorderWindow
{
public:
	// Adds the natives of BorderWindow to the native function registry.
	static void RegisterFunctions();
};
