/*
 * Marker actor types under one base, so a cast to UKeypoint accepts all three.
 */
#pragma once

#include "UObject/World/UActor.h"

class UKeypoint : public UActor
{
public:
	using UActor::UActor;
};

class Ulocationid : public UKeypoint
{
public:
	using UKeypoint::UKeypoint;
};

class UInterpolationPoint : public UKeypoint
{
public:
	using UKeypoint::UKeypoint;
};
