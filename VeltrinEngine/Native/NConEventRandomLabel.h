#pragma once

// The native functions of script class ConEventRandomLabel.
class NConEventRandomLabel
{
public:
	// Adds the natives of ConEventRandomLabel to the native function registry.
	static void RegisterFunctions();
};
