#pragma once

// The native functions of script class DeusExSaveInfo.
class NDeusExSaveInfo
{
public:
	// Adds the natives of DeusExSaveInfo to the native function registry.
	static void RegisterFunctions();
};
