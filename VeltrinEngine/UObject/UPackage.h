#pragma once

#include "UObject/UObject.h"

// The script object that stands for a package as an outer of other objects.
class UPackage : public UObject
{
public:
	using UObject::UObject;
};
