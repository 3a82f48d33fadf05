#pragma once

// The native functions of script class Decal.
class NDecal
{
public:
	// Adds the natives of Decal to the native function registry.
	static void RegisterFunctions();
};
