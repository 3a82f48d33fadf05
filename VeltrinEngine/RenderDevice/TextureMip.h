#pragma once

#include "Utils/Array.h"

#include <cstdint>

// One mip level: its size and its texel bytes in the texture's format.
struct TextureMip
{
	int32_t USize = 0;
	int32_t VSize = 0;
	int32_t UBits = 0;
	int32_t VBits = 0;
	Array<uint8_t> Data;
};
