#pragma once

// The native functions of script class CheckboxWindow.
class NCheckboxWindow
{
public:
	// Adds the natives of CheckboxWindow to the native function registry.
	static void RegisterFunctions();
};
