#pragma once

// The native functions of script class Canvas.
class NCanvas
{
public:
	// Adds the natives of Canvas to the native function registry.
	static void RegisterFunctions();
};
