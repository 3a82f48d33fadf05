#pragma once

// The native functions of script class WarpZoneInfo.
class NWarpZoneInfo
{
public:
	// Adds the natives of WarpZoneInfo to the native function registry.
	static void RegisterFunctions();
};
