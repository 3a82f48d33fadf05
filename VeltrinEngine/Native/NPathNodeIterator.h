#pragma once

// The native functions of script class PathNodeIterator.
class NPathNodeIterator
{
public:
	// Adds the natives of PathNodeIterator to the native function registry.
	static void RegisterFunctions();
};
