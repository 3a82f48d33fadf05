/*
 * Declares two actor types, one derived from the other, without added members.
 */
#pragma once

#include "UObject/World/UActor.h"

class UTriggers : public UActor
{
public:
	using UActor::UActor;
};

class UTrigger : public UTriggers
{
public:
	using UTriggers::UTriggers;
};
