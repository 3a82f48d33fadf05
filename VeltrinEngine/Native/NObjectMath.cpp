#include "Native/NObject.h"

#include "Native/NObjectMathSupport.h"
#include "Utils/NativeRandom.h"

#include <algorithm>
#include <cmath>

// Bytes

void NObject::AddEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result)
{
	a = (unsigned char)(a + b);
	result = a;
}

void NObject::SubtractEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result)
{
	a = (unsigned char)(a - b);
	result = a;
}

void NObject::MultiplyEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result)
{
	a = (unsigned char)(a * b);
	result = a;
}

void NObject::DivideEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result)
{
	// A zero divisor gives 0 rather than stopping the program.
	a = b != 0 ? (unsigned char)(a / b) : 0;
	result = a;
}

void NObject::AddAdd_PreByte(unsigned char& a, unsigned char& result)
{
	a = (unsigned char)(a + 1);
	result = a;
}

void NObject::SubtractSubtract_PreByte(unsigned char& a, unsigned char& result)
{
	a = (unsigned char)(a - 1);
	result = a;
}

void NObject::AddAdd_Byte(unsigned char& a, unsigned char& result)
{
	unsigned char old = a;
	a = (unsigned char)(old + 1);
	result = old;
}

void NObject::SubtractSubtract_Byte(unsigned char& a, unsigned char& result)
{
	unsigned char old = a;
	a = (unsigned char)(old - 1);
	result = old;
}

// Ints

void NObject::Add_IntInt(int a, int b, int& result)
{
	result = WrapAdd(a, b);
}

void NObject::Subtract_IntInt(int a, int b, int& result)
{
	result = WrapSubtract(a, b);
}

void NObject::Multiply_IntInt(int a, int b, int& result)
{
	result = int32_t(uint32_t(a) * uint32_t(b));
}

void NObject::Divide_IntInt(int a, int b, int& result)
{
	// A zero divisor gives 0 and -2147483648 / -1 wraps to -2147483648, rather than stopping the program.
	if (b == 0)
		result = 0;
	else if (b == -1)
		result = WrapSubtract(0, a);
	else
		result = a / b;
}

void NObject::Subtract_PreInt(int a, int& result)
{
	result = WrapSubtract(0, a);
}

void NObject::Complement_PreInt(int a, int& result)
{
	result = ~a;
}

void NObject::And_IntInt(int a, int b, int& result)
{
	result = a & b;
}

void NObject::Or_IntInt(int a, int b, int& result)
{
	result = a | b;
}

void NObject::Xor_IntInt(int a, int b, int& result)
{
	result = a ^ b;
}

// Shift counts are taken modulo 32, as the processor's shifts take them.
void NObject::LessLess_IntInt(int a, int b, int& result)
{
	result = int32_t(uint32_t(a) << (b & 31));
}

void NObject::GreaterGreater_IntInt(int a, int b, int& result)
{
	result = a >> (b & 31);
}

void NObject::GreaterGreaterGreater_IntInt(int a, int b, int& result)
{
	result = int32_t(uint32_t(a) >> (b & 31));
}

void NObject::Less_IntInt(int a, int b, BitfieldBool& result)
{
	result = a < b;
}

void NObject::LessEqual_IntInt(int a, int b, BitfieldBool& result)
{
	result = a <= b;
}

void NObject::Greater_IntInt(int a, int b, BitfieldBool& result)
{
	result = a > b;
}

void NObject::GreaterEqual_IntInt(int a, int b, BitfieldBool& result)
{
	result = a >= b;
}

void NObject::EqualEqual_IntInt(int a, int b, BitfieldBool& result)
{
	result = a == b;
}

void NObject::NotEqual_IntInt(int a, int b, BitfieldBool& result)
{
	result = a != b;
}

void NObject::AddEqual_IntInt(int& a, int b, int& result)
{
	a = WrapAdd(a, b);
	result = a;
}

void NObject::SubtractEqual_IntInt(int& a, int b, int& result)
{
	a = WrapSubtract(a, b);
	result = a;
}

void NObject::MultiplyEqual_IntFloat(int& a, float b, int& result)
{
	a = TruncateToScriptInt(float(a) * b);
	result = a;
}

void NObject::DivideEqual_IntFloat(int& a, float b, int& result)
{
	a = TruncateToScriptInt(float(a) / b);
	result = a;
}

void NObject::AddAdd_PreInt(int& a, int& result)
{
	a = WrapAdd(a, 1);
	result = a;
}

void NObject::SubtractSubtract_PreInt(int& a, int& result)
{
	a = WrapSubtract(a, 1);
	result = a;
}

void NObject::AddAdd_Int(int& a, int& result)
{
	int old = a;
	a = WrapAdd(old, 1);
	result = old;
}

void NObject::SubtractSubtract_Int(int& a, int& result)
{
	int old = a;
	a = WrapSubtract(old, 1);
	result = old;
}

void NObject::Min(int a, int b, int& result)
{
	result = a < b ? a : b;
}

void NObject::Max(int a, int b, int& result)
{
	result = a < b ? b : a;
}

void NObject::Clamp(int v, int a, int b, int& result)
{
	// The upper bound first, so that the lower bound wins when the bounds are crossed.
	if (v > b)
		v = b;
	result = v < a ? a : v;
}

// Floats

void NObject::Add_FloatFloat(float a, float b, float& result)
{
	result = a + b;
}

void NObject::Subtract_FloatFloat(float a, float b, float& result)
{
	result = a - b;
}

void NObject::Multiply_FloatFloat(float a, float b, float& result)
{
	result = a * b;
}

void NObject::Divide_FloatFloat(float a, float b, float& result)
{
	result = a / b;
}

void NObject::Subtract_PreFloat(float a, float& result)
{
	result = -a;
}

void NObject::Percent_FloatFloat(float a, float b, float& result)
{
	result = std::fmod(a, b);
}

void NObject::MultiplyMultiply_FloatFloat(float a, float b, float& result)
{
	result = std::pow(a, b);
}

void NObject::AddEqual_FloatFloat(float& a, float b, float& result)
{
	a = a + b;
	result = a;
}

void NObject::SubtractEqual_FloatFloat(float& a, float b, float& result)
{
	a = a - b;
	result = a;
}

void NObject::MultiplyEqual_FloatFloat(float& a, float b, float& result)
{
	a = a * b;
	result = a;
}

void NObject::DivideEqual_FloatFloat(float& a, float b, float& result)
{
	a = a / b;
	result = a;
}

void NObject::Less_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = a < b;
}

void NObject::LessEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = a <= b;
}

void NObject::Greater_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = a > b;
}

void NObject::GreaterEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = a >= b;
}

void NObject::EqualEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	// Equal within one unit of the last place at 1.0; a NaN difference compares false.
	float difference = a - b;
	result = std::fabs(difference) < 1.1920928955078125e-7f;
}

void NObject::NotEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = a != b;
}

void NObject::ComplementEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	float difference = std::fabs(a - b);
	result = double(difference) < 0.0001;
}

void NObject::Abs(float a, float& result)
{
	result = std::fabs(a);
}

void NObject::Square(float a, float& result)
{
	result = a * a;
}

void NObject::Sqrt(float a, float& result)
{
	result = std::sqrt(a);
}

void NObject::Sin(float a, float& result)
{
	result = std::sin(a);
}

void NObject::Cos(float a, float& result)
{
	result = std::cos(a);
}

void NObject::Tan(float a, float& result)
{
	result = std::tan(a);
}

void NObject::Atan(float a, float& result)
{
	result = std::atan(a);
}

void NObject::Exp(float a, float& result)
{
	result = std::exp(a);
}

void NObject::Loge(float a, float& result)
{
	result = std::log(a);
}

void NObject::Ceil(float a, float& result)
{
	result = std::ceil(a);
}

void NObject::FMin(float a, float b, float& result)
{
	result = b < a ? b : a;
}

void NObject::FMax(float a, float b, float& result)
{
	result = b > a ? b : a;
}

void NObject::FClamp(float v, float a, float b, float& result)
{
	float upper = b < v ? b : v;
	result = a > upper ? a : upper;
}

void NObject::Lerp(float t, float a, float b, float& result)
{
	result = (1.0f - t) * a + t * b;
}

void NObject::Smerp(float t, float a, float b, float& result)
{
	float difference = b - a;
	double t2 = double(t) * t;
	result = float(a + (3.0 * t2 - 2.0 * t2 * t) * difference);
}

// Bools

void NObject::Not_PreBool(bool a, BitfieldBool& result)
{
	result = !a;
}

void NObject::AndAnd_BoolBool(bool a, std::optional<bool> b, BitfieldBool& result)
{
	result = a && b.value_or(false);
}

void NObject::OrOr_BoolBool(bool a, std::optional<bool> b, BitfieldBool& result)
{
	result = a || b.value_or(false);
}

void NObject::XorXor_BoolBool(bool a, bool b, BitfieldBool& result)
{
	result = a != b;
}

void NObject::EqualEqual_BoolBool(bool a, bool b, BitfieldBool& result)
{
	result = a == b;
}

void NObject::NotEqual_BoolBool(bool a, bool b, BitfieldBool& result)
{
	result = a != b;
}

// Random numbers

void NObject::Rand(int max, int& result)
{
	int high = std::clamp(WrapSubtract(max, 1), 0, 32767);
	result = int(NativeRandom::UniformInt(0, high));
}

void NObject::FRand(float& result)
{
	result = NativeRandom::UniformFloat();
}

void NObject::RandRange(UObject*, float low, float high, float& result)
{
	result = low + (high - low) * NativeRandom::UniformFloat();
}

void NObject::RandIntRange(UObject*, int low, int high, int& result)
{
	int top = std::max(WrapSubtract(high, 1), low);
	result = int(NativeRandom::UniformInt(low, top));
}
