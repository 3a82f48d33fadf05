#pragma once

#include "UObject/World/UInfo.h"

class UZoneInfo : public UInfo
{
public:
	VE_PROPERTY_ACCESSORS_UZoneInfo

	using UInfo::UInfo;
};

class UWarpZoneInfo : public UZoneInfo
{
public:
	VE_PROPERTY_ACCESSORS_UWarpZoneInfo

	using UZoneInfo::UZoneInfo;

	// Carry a location, a velocity and a rotation through the zone's portal frame WarpCoords: Warp from the
	// portal's own frame to world values at this zone, UnWarp from world values here to the portal's frame.
	void Warp(vec3& location, vec3& velocity, Rotator& rotation);
	void UnWarp(vec3& location, vec3& velocity, Rotator& rotation);

	// The same through a given frame.
	static void WarpThrough(const Coords& frame, vec3& location, vec3& velocity, Rotator& rotation);
	static void UnWarpThrough(const Coords& frame, vec3& location, vec3& velocity, Rotator& rotation);
};

class USkyZoneInfo : public UZoneInfo
{
public:
	using UZoneInfo::UZoneInfo;
};

class UDynamicZoneInfo : public UZoneInfo
{
public:
	using UZoneInfo::UZoneInfo;
};
