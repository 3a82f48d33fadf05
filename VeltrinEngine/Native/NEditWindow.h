#pragma once

// The native functions of script class EditWindow.
class NEditWindow
{
public:
	// Adds the natives of EditWindow to the native function registry.
	static void RegisterFunctions();
};
