#pragma once

// The native functions of script class ScaleWindow.
class NScaleWindow
{
public:
	// Adds the natives of ScaleWindow to the native function registry.
	static void RegisterFunctions();
};
