#pragma once

// The native functions of script class ScrollAreaWindow.
class NScrollAreaWindow
{
public:
	// Adds the natives of ScrollAreaWindow to the native function registry.
	static void RegisterFunctions();
};
