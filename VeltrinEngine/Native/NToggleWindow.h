#pragma once

// The native functions of script class ToggleWindow.
class NToggleWindow
{
public:
	// Adds the natives of ToggleWindow to the native function registry.
	static void RegisterFunctions();
};
