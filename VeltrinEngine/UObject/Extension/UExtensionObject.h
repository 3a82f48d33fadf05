/*
 * Gives script-extension classes a common base that inherits UObject's constructors unchanged.
 */
#pragma once

#include "UObject/UObject.h"

class UExtensionObject : public UObject
{
public:
	using UObject::UObject;
};
