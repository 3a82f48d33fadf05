/*
 * UHUD is an actor type that adds no members.
 */
#pragma once

#include "UObject/UActor.h"

class UHUD : public UActor
{
public:
	using UActor::UActor;
};
