#pragma once

#include "Utils/MappedBytes.h"

#include <cstdint>

// One mip level: its size and its texel bytes in the texture's format (read in place from the package's
// mapping until something writes into them).
struct TextureMip
{
	int32_t USize = 0;
	int32_t VSize = 0;
	int32_t UBits = 0;
	int32_t VBits = 0;
	MappedBytes Data;
};
