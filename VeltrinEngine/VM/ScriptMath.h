#pragma once

// The arithmetic of script values: each rule of Object's operators on ints, floats, bytes and bools written
// once, for the natives, the evaluator's inline operators and the statements run directly alike.

#include <cmath>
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

namespace ScriptMath
{
	// Ints: sums, differences and products wrap; a zero divisor gives 0 and -2147483648 / -1 wraps to
	// -2147483648, rather than stopping the program; shift counts are taken modulo 32, as the processor's
	// shifts take them.
	inline int32_t AddInt(int32_t a, int32_t b) { return WrapAdd(a, b); }
	inline int32_t SubtractInt(int32_t a, int32_t b) { return WrapSubtract(a, b); }
	inline int32_t MultiplyInt(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
	inline int32_t NegateInt(int32_t a) { return WrapSubtract(0, a); }
	inline int32_t DivideInt(int32_t a, int32_t b) { return b == 0 ? 0 : b == -1 ? NegateInt(a) : a / b; }
	inline int32_t ShiftLeftInt(int32_t a, int32_t b) { return int32_t(uint32_t(a) << (b & 31)); }
	inline int32_t ShiftRightInt(int32_t a, int32_t b) { return a >> (b & 31); }
	inline int32_t ShiftRightUnsignedInt(int32_t a, int32_t b) { return int32_t(uint32_t(a) >> (b & 31)); }
	inline bool LessInt(int32_t a, int32_t b) { return a < b; }
	inline bool LessEqualInt(int32_t a, int32_t b) { return a <= b; }
	inline bool GreaterInt(int32_t a, int32_t b) { return a > b; }
	inline bool GreaterEqualInt(int32_t a, int32_t b) { return a >= b; }
	inline bool EqualInt(int32_t a, int32_t b) { return a == b; }
	inline bool NotEqualInt(int32_t a, int32_t b) { return a != b; }

	// Floats are single precision. Equal is within one unit of the last place at 1.0 (a NaN difference
	// compares false); not equal is exact; nearly equal (~=) is within 0.0001.
	inline float AddFloat(float a, float b) { return a + b; }
	inline float SubtractFloat(float a, float b) { return a - b; }
	inline float MultiplyFloat(float a, float b) { return a * b; }
	inline float DivideFloat(float a, float b) { return a / b; }
	inline bool LessFloat(float a, float b) { return a < b; }
	inline bool LessEqualFloat(float a, float b) { return a <= b; }
	inline bool GreaterFloat(float a, float b) { return a > b; }
	inline bool GreaterEqualFloat(float a, float b) { return a >= b; }
	inline bool EqualFloat(float a, float b) { return std::fabs(a - b) < 1.1920928955078125e-7f; }
	inline bool NotEqualFloat(float a, float b) { return a != b; }
	inline bool NearlyEqualFloat(float a, float b) { return double(std::fabs(a - b)) < 0.0001; }

	// Bytes wrap modulo 256; a zero divisor gives 0.
	inline uint8_t AddByte(uint8_t a, uint8_t b) { return uint8_t(a + b); }
	inline uint8_t SubtractByte(uint8_t a, uint8_t b) { return uint8_t(a - b); }
	inline uint8_t MultiplyByte(uint8_t a, uint8_t b) { return uint8_t(a * b); }
	inline uint8_t DivideByte(uint8_t a, uint8_t b) { return b != 0 ? uint8_t(a / b) : 0; }
}

// The int and float operators of Object whose rules the evaluator and the statements run directly work out
// themselves, as X(name, operand type, result type); each name is also the rule's in ScriptMath.
#define VE_SCRIPT_INT_OPERATORS(X) \
	X(AddInt, int32_t, int32_t) X(SubtractInt, int32_t, int32_t) X(MultiplyInt, int32_t, int32_t)
#define VE_SCRIPT_INT_COMPARES(X) \
	X(LessInt, int32_t, bool) X(LessEqualInt, int32_t, bool) X(GreaterInt, int32_t, bool) X(GreaterEqualInt, int32_t, bool) \
	X(EqualInt, int32_t, bool) X(NotEqualInt, int32_t, bool)
#define VE_SCRIPT_FLOAT_OPERATORS(X) \
	X(AddFloat, float, float) X(SubtractFloat, float, float) X(MultiplyFloat, float, float)
#define VE_SCRIPT_FLOAT_COMPARES(X) \
	X(LessFloat, float, bool) X(LessEqualFloat, float, bool) X(GreaterFloat, float, bool) X(GreaterEqualFloat, float, bool) \
	X(NotEqualFloat, float, bool)
