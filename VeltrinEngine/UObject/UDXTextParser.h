#pragma once

#include "UObject/UDXExtString.h"

// Walks the text of an extended string for scripts.
class UDXTextParser : public UObject
{
public:
	using UObject::UObject;

	// The text opened by OpenText; null once it is closed.
	UDXExtString* OpenTextObject = nullptr;
};
