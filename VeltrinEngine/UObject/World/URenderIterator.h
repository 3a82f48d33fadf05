/*
 * Declares an object type that adds only inherited constructors to UObject.
 */
#pragma once

#include "UObject/UObject.h"

class URenderIterator : public UObject
{
public:
	using UObject::UObject;
};
