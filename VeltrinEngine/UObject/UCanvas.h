/*
 * Gives canvas objects their own C++ type without adding members.
 */
#pragma once

#include "UObject/UObject.h"

class UCanvas : public UObject
{
public:
	using UObject::UObject;
};
