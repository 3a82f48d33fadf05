/*
 * A plain actor type whose construction and behaviour all come from UActor.
 */
#pragma once

#include "UObject/World/UActor.h"

class UHUD : public UActor
{
public:
	using UActor::UActor;
};
