#pragma once

// The native functions of script class ModalWindow.
class NModalWindow
{
public:
	// Adds the natives of ModalWindow to the native function registry.
	static void RegisterFunctions();
};
