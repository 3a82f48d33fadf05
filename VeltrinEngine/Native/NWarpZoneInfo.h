#pragma once

#include "Utils/Rotator.h"
#include "Utils/Vec.h"

class UObject;

// The native functions of script class WarpZoneInfo: carrying values through a warp zone's portal.
class NWarpZoneInfo
{
public:
	// Adds the natives of WarpZoneInfo to the native function registry.
	static void RegisterFunctions();

	static void Warp(UObject* self, vec3T<float>& location, vec3T<float>& velocity, Rotator& rotation);
	static void UnWarp(UObject* self, vec3T<float>& location, vec3T<float>& velocity, Rotator& rotation);
};
