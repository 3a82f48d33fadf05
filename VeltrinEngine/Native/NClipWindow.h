#pragma once

// The native functions of script class ClipWindow.
class NClipWindow
{
public:
	// Adds the natives of ClipWindow to the native function registry.
	static void RegisterFunctions();
};
