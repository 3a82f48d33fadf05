/*
 * Gives a UObject type its property accessors through a macro; construction stays with UObject.
 */
#pragma once

#include "UObject/UObject.h"

class UCanvas : public UObject
{
public:
	VE_PROPERTY_ACCESSORS_UCanvas

	using UObject::UObject;
};
