/*
 * Declares a script class that adds no members to UActor.
 */
#pragma once

#include "UObject/UActor.h"

class UProjectile : public UActor
{
public:
	using UActor::UActor;
};
