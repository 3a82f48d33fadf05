/*
 * Gives console objects their own C++ type without adding members.
 */
#pragma once

#include "UObject/UObject.h"

class UConsole : public UObject
{
public:
	using UObject::UObject;
};
