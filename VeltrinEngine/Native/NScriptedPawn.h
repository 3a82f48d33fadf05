#pragma once

// The native functions of script class ScriptedPawn.
class NScriptedPawn
{
public:
	// Adds the natives of ScriptedPawn to the native function registry.
	static void RegisterFunctions();
};
