#pragma once

// The native functions of script class Pawn.
class NPawn
{
public:
	// Adds the natives of Pawn to the native function registry.
	static void RegisterFunctions();
};
