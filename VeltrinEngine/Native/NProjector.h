#pragma once

// The native functions of script class Projector.
class NProjector
{
public:
	// Adds the natives of Projector to the native function registry.
	static void RegisterFunctions();
};
