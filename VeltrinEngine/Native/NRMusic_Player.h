#pragma once

// The native functions of script class RMusic_Player.
class NRMusic_Player
{
public:
	// Adds the natives of RMusic_Player to the native function registry.
	static void RegisterFunctions();
};
