/*
 * ULanguage is an object type that adds no members.
 */
#pragma once

#include "UObject/UObject.h"

class ULanguage : public UObject
{
public:
	using UObject::UObject;
};
