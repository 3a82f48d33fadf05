/*
 * Keeps a music file's bytes in memory, with a format name.
 */
#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"
#include "Utils/NameString.h"

#include <cstdint>

class UMusic : public UObject
{
public:
	using UObject::UObject;

	NameString Format;
	// The music file's bytes.
	Array<uint8_t> Data;
};
