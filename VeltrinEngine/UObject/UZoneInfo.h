/*
 * Declares the zone actors: the base type brings the script property accessors, and the three
 * derived ones add only their type.
 */
#pragma once

#include "UObject/UInfo.h"

class UZoneInfo : public UInfo
{
public:
	VE_PROPERTY_ACCESSORS_UZoneInfo

	using UInfo::UInfo;
};

class UWarpZoneInfo : public UZoneInfo
{
public:
	using UZoneInfo::UZoneInfo;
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
