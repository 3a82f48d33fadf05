#pragma once

// The native functions of script class PawnPathNodeIterator.
class NPawnPathNodeIterator
{
public:
	// Adds the natives of PawnPathNodeIterator to the native function registry.
	static void RegisterFunctions();
};
