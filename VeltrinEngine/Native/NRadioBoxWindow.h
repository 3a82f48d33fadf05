#pragma once

// The native functions of script class RadioBoxWindow.
class NRadioBoxWindow
{
public:
	// Adds the natives of RadioBoxWindow to the native function registry.
	static void RegisterFunctions();
};
