#pragma once

#include "Utils/Rotator.h"

#include <cstdint>

// A float taken to a script int by truncation toward zero. A NaN, an infinity or a value outside the int
// range gives -2147483648, as the processor's truncating conversion does, instead of undefined behaviour.
inline int32_t TruncateToScriptInt(float value)
{
	if (value >= -2147483648.0f && value < 2147483648.0f)
		return int32_t(value);
	return INT32_MIN;
}


// Int arithmetic of scripts wraps modulo 2^32.
inline int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapSubtract(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
