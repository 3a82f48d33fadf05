#pragma once

// The native functions of script class DeusExTextParser.
class NDeusExTextParser
{
public:
	// Adds the natives of DeusExTextParser to the native function registry.
	static void RegisterFunctions();
};
