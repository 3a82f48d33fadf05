/*
 * Carries out the arithmetic, comparison, logic and random-number natives for bytes, ints, floats
 * and bools. Operands come in as parameters and the answer goes out through a trailing result
 * reference; operators that assign also take their first operand by reference and update it before
 * result is written. Much of the integer and float arithmetic is handed to ScriptMath, so cases
 * such as overflow are decided there, while functions such as Sin and Exp go to the C++ standard
 * library. The random natives draw from NativeRandom.
 */
#include "Native/NObject.h"
#include "VM/ScriptMath.h"

#include "Utils/NativeRandom.h"

#include <algorithm>
#include <cmath>

// Bytes

void NObject::AddEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result)
{
	// The sum is stored in a first and result is copied from it, so both agree on the value as a
	// byte holds it, including at 255 + 1.
	a = ScriptMath::AddByte(a, b);
	result = a;
}

void NObject::SubtractEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result)
{
	a = ScriptMath::SubtractByte(a, b);
	result = a;
}

void NObject::MultiplyEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result)
{
	a = ScriptMath::MultiplyByte(a, b);
	result = a;
}

void NObject::DivideEqual_ByteByte(unsigned char& a, unsigned char b, unsigned char& result)
{
	a = ScriptMath::DivideByte(a, b);
	result = a;
}

void NObject::AddAdd_PreByte(unsigned char& a, unsigned char& result)
{
	a = ScriptMath::AddByte(a, 1);
	result = a;
}

void NObject::SubtractSubtract_PreByte(unsigned char& a, unsigned char& result)
{
	a = ScriptMath::SubtractByte(a, 1);
	result = a;
}

void NObject::AddAdd_Byte(unsigned char& a, unsigned char& result)
{
	// The old value has to be saved before a is overwritten: a = 5 ends as 6 while result is 5.
	// AddAdd_PreByte gives 6 for both.
	unsigned char old = a;
	a = ScriptMath::AddByte(old, 1);
	result = old;
}

void NObject::SubtractSubtract_Byte(unsigned char& a, unsigned char& result)
{
	unsigned char old = a;
	a = ScriptMath::SubtractByte(old, 1);
	result = old;
}

// Ints

void NObject::Add_IntInt(int a, int b, int& result)
{
	result = ScriptMath::AddInt(a, b);
}

void NObject::Subtract_IntInt(int a, int b, int& result)
{
	result = ScriptMath::SubtractInt(a, b);
}

void NObject::Multiply_IntInt(int a, int b, int& result)
{
	result = ScriptMath::MultiplyInt(a, b);
}

void NObject::Divide_IntInt(int a, int b, int& result)
{
	result = ScriptMath::DivideInt(a, b);
}

void NObject::Subtract_PreInt(int a, int& result)
{
	result = ScriptMath::NegateInt(a);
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

void NObject::LessLess_IntInt(int a, int b, int& result)
{
	result = ScriptMath::ShiftLeftInt(a, b);
}

void NObject::GreaterGreater_IntInt(int a, int b, int& result)
{
	result = ScriptMath::ShiftRightInt(a, b);
}

void NObject::GreaterGreaterGreater_IntInt(int a, int b, int& result)
{
	result = ScriptMath::ShiftRightUnsignedInt(a, b);
}

void NObject::Less_IntInt(int a, int b, BitfieldBool& result)
{
	result = ScriptMath::LessInt(a, b);
}

void NObject::LessEqual_IntInt(int a, int b, BitfieldBool& result)
{
	result = ScriptMath::LessEqualInt(a, b);
}

void NObject::Greater_IntInt(int a, int b, BitfieldBool& result)
{
	result = ScriptMath::GreaterInt(a, b);
}

void NObject::GreaterEqual_IntInt(int a, int b, BitfieldBool& result)
{
	result = ScriptMath::GreaterEqualInt(a, b);
}

void NObject::EqualEqual_IntInt(int a, int b, BitfieldBool& result)
{
	result = ScriptMath::EqualInt(a, b);
}

void NObject::NotEqual_IntInt(int a, int b, BitfieldBool& result)
{
	result = ScriptMath::NotEqualInt(a, b);
}

void NObject::AddEqual_IntInt(int& a, int b, int& result)
{
	a = ScriptMath::AddInt(a, b);
	result = a;
}

void NObject::SubtractEqual_IntInt(int& a, int b, int& result)
{
	a = ScriptMath::SubtractInt(a, b);
	result = a;
}

void NObject::MultiplyEqual_IntFloat(int& a, float b, int& result)
{
	// The multiplication is done in float, so an int beyond 2^24 can lose its low bits first:
	// 16777217 becomes 16777216 even when b is 1.
	a = TruncateToScriptInt(float(a) * b);
	result = a;
}

void NObject::DivideEqual_IntFloat(int& a, float b, int& result)
{
	// With a = 7 and b = 2 the quotient 3.5 is formed in float before it becomes an int, so a
	// fractional b such as 0.5 works too.
	a = TruncateToScriptInt(float(a) / b);
	result = a;
}

void NObject::AddAdd_PreInt(int& a, int& result)
{
	a = ScriptMath::AddInt(a, 1);
	result = a;
}

void NObject::SubtractSubtract_PreInt(int& a, int& result)
{
	a = ScriptMath::SubtractInt(a, 1);
	result = a;
}

void NObject::AddAdd_Int(int& a, int& result)
{
	// Postfix form: result must receive the value from before the step, so it is kept apart from
	// a.
	int old = a;
	a = ScriptMath::AddInt(old, 1);
	result = old;
}

void NObject::SubtractSubtract_Int(int& a, int& result)
{
	int old = a;
	a = ScriptMath::SubtractInt(old, 1);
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
	// With v = 5, a = 10 and b = 3, v first drops to 3, and 3 < 10 then yields 10.
	result = v < a ? a : v;
}

// Floats

void NObject::Add_FloatFloat(float a, float b, float& result)
{
	result = ScriptMath::AddFloat(a, b);
}

void NObject::Subtract_FloatFloat(float a, float b, float& result)
{
	result = ScriptMath::SubtractFloat(a, b);
}

void NObject::Multiply_FloatFloat(float a, float b, float& result)
{
	result = ScriptMath::MultiplyFloat(a, b);
}

void NObject::Divide_FloatFloat(float a, float b, float& result)
{
	result = ScriptMath::DivideFloat(a, b);
}

void NObject::Subtract_PreFloat(float a, float& result)
{
	// Negation also turns 0 into -0, which 0 - a would not.
	result = -a;
}

void NObject::Percent_FloatFloat(float a, float b, float& result)
{
	// The remainder takes the sign of a: -7.5 and 2 give -1.5. A zero b gives NaN.
	result = std::fmod(a, b);
}

void NObject::MultiplyMultiply_FloatFloat(float a, float b, float& result)
{
	// A negative a with a fractional b has no real power and gives NaN.
	result = std::pow(a, b);
}

void NObject::AddEqual_FloatFloat(float& a, float b, float& result)
{
	a = ScriptMath::AddFloat(a, b);
	result = a;
}

void NObject::SubtractEqual_FloatFloat(float& a, float b, float& result)
{
	a = ScriptMath::SubtractFloat(a, b);
	result = a;
}

void NObject::MultiplyEqual_FloatFloat(float& a, float b, float& result)
{
	a = ScriptMath::MultiplyFloat(a, b);
	result = a;
}

void NObject::DivideEqual_FloatFloat(float& a, float b, float& result)
{
	a = ScriptMath::DivideFloat(a, b);
	result = a;
}

void NObject::Less_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = ScriptMath::LessFloat(a, b);
}

void NObject::LessEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = ScriptMath::LessEqualFloat(a, b);
}

void NObject::Greater_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = ScriptMath::GreaterFloat(a, b);
}

void NObject::GreaterEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = ScriptMath::GreaterEqualFloat(a, b);
}

void NObject::EqualEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = ScriptMath::EqualFloat(a, b);
}

void NObject::NotEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	result = ScriptMath::NotEqualFloat(a, b);
}

void NObject::ComplementEqual_FloatFloat(float a, float b, BitfieldBool& result)
{
	// Unlike EqualEqual_FloatFloat, this accepts values that are merely close; how close is
	// decided in NearlyEqualFloat.
	result = ScriptMath::NearlyEqualFloat(a, b);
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
	// A negative a gives NaN.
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
	// Rounds towards positive infinity and stays a float: -1.5 becomes -1.
	result = std::ceil(a);
}

void NObject::FMin(float a, float b, float& result)
{
	// Comparisons with NaN are false, so a is returned if either operand is NaN. The order of the
	// operands therefore matters: (1, NaN) gives 1, (NaN, 1) gives NaN.
	result = b < a ? b : a;
}

void NObject::FMax(float a, float b, float& result)
{
	result = b > a ? b : a;
}

void NObject::FClamp(float v, float a, float b, float& result)
{
	float upper = b < v ? b : v;
	// The lower bound is applied last and wins over crossed bounds, as in Clamp: v = 5, a = 10, b
	// = 3 gives upper = 3 and then 10. A NaN v passes through both comparisons.
	result = a > upper ? a : upper;
}

void NObject::Lerp(float t, float a, float b, float& result)
{
	// t is not limited to 0..1, so it can extrapolate: from 10 to 20, t = 0.25 gives 7.5 + 5 =
	// 12.5 and t = 2 gives -10 + 40 = 30.
	result = (1.0f - t) * a + t * b;
}

void NObject::Smerp(float t, float a, float b, float& result)
{
	float difference = b - a;
	double t2 = double(t) * t;
	// The weight 3t² - 2t³ starts and ends with zero slope. From 10 to 20, t = 0.25 gives 0.1875 -
	// 0.03125 = 0.15625, hence 11.5625. Outside 0..1 it turns back: t = 2 gives 12 - 16 = -4.
	result = float(a + (3.0 * t2 - 2.0 * t2 * t) * difference);
}

// Bools

void NObject::Not_PreBool(bool a, BitfieldBool& result)
{
	result = !a;
}

void NObject::AndAnd_BoolBool(bool a, std::optional<bool> b, BitfieldBool& result)
{
	// An empty b counts as false, and b is not looked at when a is already false.
	result = a && b.value_or(false);
}

void NObject::OrOr_BoolBool(bool a, std::optional<bool> b, BitfieldBool& result)
{
	// When a is true, b is not looked at and may be empty; with a false, an empty b gives false.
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
	// The clamp keeps the bounds in order and caps the upper one: max = 100 gives 0 and 99, max =
	// 0 gives 0 and 0, and max = 50000 gives 0 and 32767.
	int high = std::clamp(WrapSubtract(max, 1), 0, 32767);
	result = int(NativeRandom::UniformInt(0, high));
}

void NObject::FRand(float& result)
{
	result = NativeRandom::UniformFloat();
}

void NObject::RandRange(UObject*, float low, float high, float& result)
{
	// Crossed bounds need no special case, since the span just turns negative: for a draw of 0.25,
	// 10 and 20 give 12.5, while 20 and 10 give 17.5.
	result = low + (high - low) * NativeRandom::UniformFloat();
}

void NObject::RandIntRange(UObject*, int low, int high, int& result)
{
	// The upper bound passed on is high - 1, but never below low: 3 and 7 become 3 and 6, while 5
	// and 5 become 5 and 5.
	int top = std::max(WrapSubtract(high, 1), low);
	result = int(NativeRandom::UniformInt(low, top));
}
