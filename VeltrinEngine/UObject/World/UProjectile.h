/*
 * Declares an actor type that adds only inherited constructors to UActor.
 */
#pragma once

#include "UObject/World/UActor.h"

class UProjectile : public UActor
{
public:
	using UActor::UActor;
};
