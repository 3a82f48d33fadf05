/*
 * Light actor types that share one base and add no state to it.
 */
#pragma once

#include "UObject/World/UActor.h"

class ULight : public UActor
{
public:
	using UActor::UActor;
};

class UDistantLightActor : public ULight
{
public:
	using ULight::ULight;
};

class UConLight : public ULight
{
public:
	using ULight::ULight;
};
