/*
 * Gives save info objects their own C++ type without adding members.
 */
#pragma once

#include "UObject/UObject.h"

class UDXSaveInfo : public UObject
{
public:
	using UObject::UObject;
};
