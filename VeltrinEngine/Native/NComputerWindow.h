#pragma once

// The native functions of script class ComputerWindow.
class NComputerWindow
{
public:
	// Adds the natives of ComputerWindow to the native function registry.
	static void RegisterFunctions();
};
