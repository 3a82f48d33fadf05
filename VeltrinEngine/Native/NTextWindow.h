#pragma once

// The native functions of script class TextWindow.
class NTextWindow
{
public:
	// Adds the natives of TextWindow to the native function registry.
	static void RegisterFunctions();
};
