#pragma once

class UObject;

// The native functions of script class DeusExSaveInfo.
class NDeusExSaveInfo
{
public:
	// Adds the natives of DeusExSaveInfo to the native function registry.
	static void RegisterFunctions();

	// Casts Self to UDXSaveInfo and stamps it with the local time.
	static void UpdateTimeStamp(UObject* self);
};
