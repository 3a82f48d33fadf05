#pragma once

// The native functions of script class Actor.
class NActor
{
public:
	// Adds the natives of Actor to the native function registry.
	static void RegisterFunctions();
};
