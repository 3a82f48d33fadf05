/*
 * A distinct actor type that adds no state or behaviour to UActor.
 */
#pragma once

#include "UObject/World/UActor.h"

class U227Projector : public UActor
{
public:
	using UActor::UActor;
};
