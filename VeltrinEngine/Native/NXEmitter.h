#pragma once

// The native functions of script class XEmitter.
class NXEmitter
{
public:
	// Adds the natives of XEmitter to the native function registry.
	static void RegisterFunctions();
};
