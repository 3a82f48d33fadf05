#pragma once

// The native functions of script class ExtensionObject.
class NExtensionObject
{
public:
	// Adds the natives of ExtensionObject to the native function registry.
	static void RegisterFunctions();
};
