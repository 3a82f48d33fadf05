#pragma once

// The native functions of script class ScriptedTexture.
class NScriptedTexture
{
public:
	// Adds the natives of ScriptedTexture to the native function registry.
	static void RegisterFunctions();
};
