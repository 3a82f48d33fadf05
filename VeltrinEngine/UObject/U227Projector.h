/*
 * Declares a projector actor that adds only UActor's inherited constructors.
 */
#pragma once

#include "UObject/UActor.h"

class U227Projector : public UActor
{
public:
	using UActor::UActor;
};
