/*
 * A distinct actor type that declares nothing beyond UActor's inherited constructors.
 */
#pragma once

#include "UObject/World/UActor.h"

class UMenu : public UActor
{
public:
	using UActor::UActor;
};
