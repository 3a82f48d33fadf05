/*
 * Gives extended string objects their own C++ type without adding members.
 */
#pragma once

#include "UObject/UObject.h"

class UDXExtString : public UObject
{
public:
	using UObject::UObject;
};
