/*
 * A flat family of actor types: each one after the first derives straight from UNavigationPoint
 * and inherits its constructors. None declares fields or overrides, so they behave alike here and
 * only their type tells them apart.
 */
#pragma once

#include "UObject/World/UActor.h"

class UNavigationPoint : public UActor
{
public:
	using UActor::UActor;
};

class ULiftExit : public UNavigationPoint
{
public:
	using UNavigationPoint::UNavigationPoint;
};

class ULiftCenter : public UNavigationPoint
{
public:
	using UNavigationPoint::UNavigationPoint;
};

class UWarpZoneMarker : public UNavigationPoint
{
public:
	using UNavigationPoint::UNavigationPoint;
};

class UInventorySpot : public UNavigationPoint
{
public:
	using UNavigationPoint::UNavigationPoint;
};

class UTriggerMarker : public UNavigationPoint
{
public:
	using UNavigationPoint::UNavigationPoint;
};

class UButtonMarker : public UNavigationPoint
{
public:
	using UNavigationPoint::UNavigationPoint;
};

class UPlayerStart : public UNavigationPoint
{
public:
	using UNavigationPoint::UNavigationPoint;
};

/* A cast to UPlayerStart rejects this type, as the two share only the UNavigationPoint base. */
class UTeleporter : public UNavigationPoint
{
public:
	using UNavigationPoint::UNavigationPoint;
};

class UPathNode : public UNavigationPoint
{
public:
	using UNavigationPoint::UNavigationPoint;
};
