#pragma once

// The native functions of script class TextLogWindow.
class NTextLogWindow
{
public:
	// Adds the natives of TextLogWindow to the native function registry.
	static void RegisterFunctions();
};
