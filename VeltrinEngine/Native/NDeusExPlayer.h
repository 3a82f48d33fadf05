#pragma once

// The native functions of script class DeusExPlayer.
class NDeusExPlayer
{
public:
	// Adds the natives of DeusExPlayer to the native function registry.
	static void RegisterFunctions();
};
