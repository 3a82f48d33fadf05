/*
 * An actor type that adds no members to UActor.
 */
#pragma once

#include "UObject/UActor.h"

class USpawnNotify : public UActor
{
public:
	using UActor::UActor;
};
