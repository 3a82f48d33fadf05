#pragma once

// The native functions of script class ButtonWindow.
class NButtonWindow
{
public:
	// Adds the natives of ButtonWindow to the native function registry.
	static void RegisterFunctions();
};
