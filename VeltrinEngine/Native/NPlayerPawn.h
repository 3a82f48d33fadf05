#pragma once

// The native functions of script class PlayerPawn.
class NPlayerPawn
{
public:
	// Adds the natives of PlayerPawn to the native function registry.
	static void RegisterFunctions();
};
