#pragma once

// The native functions of script class ListWindow.
class NListWindow
{
public:
	// Adds the natives of ListWindow to the native function registry.
	static void RegisterFunctions();
};
