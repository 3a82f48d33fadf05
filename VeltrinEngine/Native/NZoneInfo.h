#pragma once

// The native functions of script class ZoneInfo.
class NZoneInfo
{
public:
	// Adds the natives of ZoneInfo to the native function registry.
	static void RegisterFunctions();
};
