/*
 * Puts macro-made property accessors on a UObject subclass that takes over its parent's
 * constructors.
 */
#pragma once

#include "UObject/UObject.h"

class UConsole : public UObject
{
public:
	VE_PROPERTY_ACCESSORS_UConsole

	using UObject::UObject;
};
