#pragma once

// The native functions of script class DeusExDecoration.
class NDeusExDecoration
{
public:
	// Adds the natives of DeusExDecoration to the native function registry.
	static void RegisterFunctions();
};
