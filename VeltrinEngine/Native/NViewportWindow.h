#pragma once

// The native functions of script class ViewportWindow.
class NViewportWindow
{
public:
	// Adds the natives of ViewportWindow to the native function registry.
	static void RegisterFunctions();
};
