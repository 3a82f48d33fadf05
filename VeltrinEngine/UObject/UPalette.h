/*
 * An object class whose only own data is a colour array.
 */
#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/Color.h"

class UPalette : public UObject
{
public:
	using UObject::UObject;

	Array<Color> Colors;
};
