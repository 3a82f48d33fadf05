/*
 * A distinct actor type with UActor's constructors and nothing more.
 */
#pragma once

#include "UObject/UActor.h"

class UStaticMeshActor : public UActor
{
public:
	using UActor::UActor;
};
