#pragma once

// The native functions of script class Object.
class NObject
{
public:
	// Adds the natives of Object to the native function registry.
	static void RegisterFunctions();
};
