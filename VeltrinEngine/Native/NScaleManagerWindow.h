#pragma once

// The native functions of script class ScaleManagerWindow.
class NScaleManagerWindow
{
public:
	// Adds the natives of ScaleManagerWindow to the native function registry.
	static void RegisterFunctions();
};
