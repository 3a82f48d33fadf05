/*
 * Calls the arithmetic, comparison and random natives of NObject directly and checks the values
 * they write through their reference parameters. Cases of one signature sit in tables of function
 * pointers, and bool results go through a BoolSlot, which also watches the neighbouring bits. The
 * tests concentrate on the edges: wrapping, shift counts, zero divisors, NaN, signed zeros and
 * crossed bounds. The random natives share one process-wide state, so their tests set it through a
 * RandomStateScope, which puts the old state back at the end.
 */
#include "Native/NObject.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Infinity = std::numeric_limits<float>::infinity();

	// Compares representations, because == takes 0.0 and -0.0 as equal and a NaN as different from
	// itself.
	bool SameBits(float a, float b)
	{
		return std::memcmp(&a, &b, sizeof(float)) == 0;
	}
}

TEST(ObjectMathNatives, ByteOperatorsWrapModulo256)
{
	unsigned char a = 255, result = 0;
	// The postfix forms answer with the old value and the prefix forms with the new one. Each step
	// starts from what the step before left in a, so the order of the calls matters.
	NObject::AddAdd_Byte(a, result);
	EXPECT_EQ(result, 255);
	EXPECT_EQ(a, 0);
	NObject::SubtractSubtract_Byte(a, result);
	EXPECT_EQ(result, 0);
	EXPECT_EQ(a, 255);
	NObject::AddAdd_PreByte(a, result);
	EXPECT_EQ(result, 0);
	EXPECT_EQ(a, 0);
	NObject::SubtractSubtract_PreByte(a, result);
	EXPECT_EQ(result, 255);
	EXPECT_EQ(a, 255);

	// 255 + 10 is 265, which wraps to 9; then 9 - 10 is -1, which wraps back to 255.
	NObject::AddEqual_ByteByte(a, 10, result);
	EXPECT_EQ(a, 9);
	EXPECT_EQ(result, 9);
	NObject::SubtractEqual_ByteByte(a, 10, result);
	EXPECT_EQ(a, 255);
	a = 20;
	NObject::MultiplyEqual_ByteByte(a, 13, result);
	EXPECT_EQ(a, 4); // 260 mod 256
	a = 255;
	NObject::DivideEqual_ByteByte(a, 2, result);
	EXPECT_EQ(a, 127);
	EXPECT_EQ(result, 127);

	// A zero divisor must not stop the program.
	NObject::DivideEqual_ByteByte(a, 0, result);
	// The value itself is left open; the variable and the result just have to agree.
	EXPECT_EQ(a, result);
}

TEST(ObjectMathNatives, IntOperatorsWrapAndShiftModulo32)
{
	using Native = void (*)(int, int, int&);
	struct Case { const char* Name; Native Func; int A, B, Expected; };
	// Shifts use the low five bits of the count: 33 shifts by 1 and -1 by 31. The arithmetic shift
	// keeps the sign and rounds down, so -7 gives -4 where division gives -3. The logical shift
	// brings in a zero: 0xFFFFFFF9 becomes 0x7FFFFFFC, which is 2147483644. The product 65536 *
	// 65537 is 2^32 + 65536, so its low 32 bits are 65536.
	const Case cases[] =
	{
		{ "add wraps", NObject::Add_IntInt, INT_MAX, 1, INT_MIN },
		{ "subtract wraps", NObject::Subtract_IntInt, INT_MIN, 1, INT_MAX },
		{ "multiply keeps the low 32 bits", NObject::Multiply_IntInt, 65536, 65537, 65536 },
		{ "divide truncates toward zero", NObject::Divide_IntInt, -7, 2, -3 },
		{ "and", NObject::And_IntInt, 0x0ff0, 0x00ff, 0x00f0 },
		{ "or", NObject::Or_IntInt, 0x0ff0, 0x00ff, 0x0fff },
		{ "xor", NObject::Xor_IntInt, 0x0ff0, 0x00ff, 0x0f0f },
		{ "shift left", NObject::LessLess_IntInt, 1, 33, 2 },
		{ "shift left into the sign", NObject::LessLess_IntInt, 3, 31, INT_MIN },
		{ "negative count is taken modulo 32", NObject::LessLess_IntInt, 1, -1, INT_MIN },
		{ "arithmetic shift right", NObject::GreaterGreater_IntInt, -7, 1, -4 },
		{ "arithmetic shift right by 32 is by 0", NObject::GreaterGreater_IntInt, -7, 32, -7 },
		{ "logical shift right", NObject::GreaterGreaterGreater_IntInt, -7, 1, 2147483644 },
		{ "logical shift right by 33", NObject::GreaterGreaterGreater_IntInt, -1, 33, INT_MAX },
		{ "min", NObject::Min, 3, -2, -2 },
		{ "max", NObject::Max, 3, -2, 3 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// No case expects this value, so a native that writes nothing fails.
		int result = 12345;
		c.Func(c.A, c.B, result);
		EXPECT_EQ(result, c.Expected);
	}

	int result = 0;
	// The smallest int has no positive counterpart, so negating it wraps back to itself.
	NObject::Subtract_PreInt(INT_MIN, result);
	EXPECT_EQ(result, INT_MIN);
	NObject::Subtract_PreInt(5, result);
	EXPECT_EQ(result, -5);
	NObject::Complement_PreInt(0, result);
	EXPECT_EQ(result, -1);

	// Outside what scripts can rely on, but the program must go on.
	NObject::Divide_IntInt(5, 0, result);
	// The true quotient, 2147483648, does not fit in an int, and a plain machine division can trap
	// on it. The wrapped value is expected.
	NObject::Divide_IntInt(INT_MIN, -1, result);
	EXPECT_EQ(result, INT_MIN);
}

TEST(ObjectMathNatives, IntComparisonsAreSigned)
{
	using Native = void (*)(int, int, BitfieldBool&);
	struct Case { const char* Name; Native Func; bool AtMinusOneOne, AtOneOne; };
	// The pair -1 and 1 shows the sign: read as unsigned, -1 would be the largest value and "<"
	// would be false.
	const Case cases[] =
	{
		{ "<", NObject::Less_IntInt, true, false },
		{ "<=", NObject::LessEqual_IntInt, true, true },
		{ ">", NObject::Greater_IntInt, false, false },
		{ ">=", NObject::GreaterEqual_IntInt, false, true },
		{ "==", NObject::EqualEqual_IntInt, false, true },
		{ "!=", NObject::NotEqual_IntInt, true, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		BoolSlot slot;
		EXPECT_EQ(slot.Call(c.Func, -1, 1), c.AtMinusOneOne);
		EXPECT_EQ(slot.Call(c.Func, 1, 1), c.AtOneOne);
	}
}

TEST(ObjectMathNatives, IntCompoundAssignmentsWriteTheVariableAndTheResult)
{
	int a = INT_MAX, result = 0;
	NObject::AddEqual_IntInt(a, 1, result);
	EXPECT_EQ(a, INT_MIN);
	EXPECT_EQ(result, INT_MIN);
	NObject::SubtractEqual_IntInt(a, 1, result);
	EXPECT_EQ(a, INT_MAX);
	// The prefix form answers with the wrapped new value, while the postfix form below answers
	// with the value from before the step.
	NObject::AddAdd_PreInt(a, result);
	EXPECT_EQ(a, INT_MIN);
	EXPECT_EQ(result, INT_MIN);
	NObject::SubtractSubtract_Int(a, result);
	EXPECT_EQ(result, INT_MIN);
	EXPECT_EQ(a, INT_MAX);
	NObject::AddAdd_Int(a, result);
	EXPECT_EQ(result, INT_MAX);
	EXPECT_EQ(a, INT_MIN);
	NObject::SubtractSubtract_PreInt(a, result);
	EXPECT_EQ(result, INT_MAX);

	// Int times or over float is one float operation, then truncation toward zero.
	a = -7;
	// The product -3.5 is cut to -3, where rounding down would give -4.
	NObject::MultiplyEqual_IntFloat(a, 0.5f, result);
	EXPECT_EQ(a, -3);
	EXPECT_EQ(result, -3);
	a = 16777217; // not a float: rounds to 16777216 before the product
	NObject::MultiplyEqual_IntFloat(a, 1.0f, result);
	EXPECT_EQ(a, 16777216);
	a = 10;
	// 10 / -4 is -2.5, which is cut to -2.
	NObject::DivideEqual_IntFloat(a, -4.0f, result);
	EXPECT_EQ(a, -2);

	// A quotient that is no int must leave some int and go on.
	NObject::DivideEqual_IntFloat(a, 0.0f, result);
	EXPECT_EQ(a, result);
	NObject::MultiplyEqual_IntFloat(a, NaN, result);
	EXPECT_EQ(a, result);
	a = 3;
	NObject::MultiplyEqual_IntFloat(a, 1e30f, result);
	EXPECT_EQ(a, result);
}

TEST(ObjectMathNatives, ClampLetsTheLowerBoundWinWhenTheBoundsCross)
{
	struct Case { int V, A, B, Expected; };
	// With the bounds 10 and 0, both 5 and -5 give 10, although 5 also lies above the upper bound.
	const Case cases[] = { { 5, 0, 10, 5 }, { -3, 0, 10, 0 }, { 12, 0, 10, 10 }, { 5, 10, 0, 10 }, { -5, 10, 0, 10 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "Clamp(" << c.V << ", " << c.A << ", " << c.B << ")");
		int result = 0;
		NObject::Clamp(c.V, c.A, c.B, result);
		EXPECT_EQ(result, c.Expected);
	}
}

TEST(ObjectMathNatives, FloatEqualityUsesItsOwnTolerances)
{
	// Each is the next float after its base, as floats from 0.5 up to 1 are 2^-24 apart and those
	// from 1 up to 2 are 2^-23 apart. The tolerance of == lies between these two steps.
	const float halfPlus = 0.5f + std::ldexp(1.0f, -24);
	const float onePlus = 1.0f + std::ldexp(1.0f, -23);
	BoolSlot slot;
	EXPECT_TRUE(slot.Call(NObject::EqualEqual_FloatFloat, 0.5f, halfPlus));
	// The same pair has just passed as equal: != has a tighter tolerance, so it is not the
	// negation of ==, and scripts can see both hold at once.
	EXPECT_TRUE(slot.Call(NObject::NotEqual_FloatFloat, 0.5f, halfPlus));
	EXPECT_FALSE(slot.Call(NObject::EqualEqual_FloatFloat, 1.0f, onePlus));
	EXPECT_FALSE(slot.Call(NObject::EqualEqual_FloatFloat, NaN, NaN));
	EXPECT_TRUE(slot.Call(NObject::NotEqual_FloatFloat, NaN, NaN));
	EXPECT_FALSE(slot.Call(NObject::NotEqual_FloatFloat, 2.0f, 2.0f));
	EXPECT_FALSE(slot.Call(NObject::EqualEqual_FloatFloat, Infinity, Infinity)); // the difference is NaN

	// The tolerance here is far wider: a difference of 0.00005 passes and one of 0.0002 does not.
	EXPECT_TRUE(slot.Call(NObject::ComplementEqual_FloatFloat, 1.0f, 1.00005f));
	EXPECT_FALSE(slot.Call(NObject::ComplementEqual_FloatFloat, 1.0f, 1.0002f));
	EXPECT_FALSE(slot.Call(NObject::ComplementEqual_FloatFloat, 1.0f, NaN));

	using Native = void (*)(float, float, BitfieldBool&);
	// A NaN on either side makes all four orderings false, so >= cannot be replaced by the
	// negation of <.
	for (Native ordered : { NObject::Less_FloatFloat, NObject::LessEqual_FloatFloat, NObject::Greater_FloatFloat, NObject::GreaterEqual_FloatFloat })
	{
		EXPECT_FALSE(slot.Call(ordered, NaN, 1.0f));
		EXPECT_FALSE(slot.Call(ordered, 1.0f, NaN));
	}
	EXPECT_TRUE(slot.Call(NObject::Less_FloatFloat, -1.0f, 1.0f));
	EXPECT_TRUE(slot.Call(NObject::LessEqual_FloatFloat, 1.0f, 1.0f));
	EXPECT_TRUE(slot.Call(NObject::Greater_FloatFloat, 1.0f, -1.0f));
	EXPECT_FALSE(slot.Call(NObject::GreaterEqual_FloatFloat, -1.0f, 1.0f));
}

TEST(ObjectMathNatives, FloatMinMaxAndClampFollowTheirOperandOrder)
{
	using Native = void (*)(float, float, float&);
	struct Case { const char* Name; Native Func; float A, B, Expected; };
	// The first operand is kept unless the second is strictly smaller (FMin) or larger (FMax).
	// Comparisons with NaN are false and 0 equals -0, so in those cases the first operand comes
	// back: FMin(NaN, 1) is NaN, but FMin(1, NaN) is 1. Swapping the operands would change the
	// results.
	const Case cases[] =
	{
		{ "FMin(NaN, 1)", NObject::FMin, NaN, 1.0f, NaN },
		{ "FMin(1, NaN)", NObject::FMin, 1.0f, NaN, 1.0f },
		{ "FMin(0, -0)", NObject::FMin, 0.0f, -0.0f, 0.0f },
		{ "FMin(2, -3)", NObject::FMin, 2.0f, -3.0f, -3.0f },
		{ "FMax(0, -0)", NObject::FMax, 0.0f, -0.0f, 0.0f },
		{ "FMax(-0, 0)", NObject::FMax, -0.0f, 0.0f, -0.0f },
		{ "FMax(NaN, 1)", NObject::FMax, NaN, 1.0f, NaN },
		{ "FMax(2, 5)", NObject::FMax, 2.0f, 5.0f, 5.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		float result = 99.0f;
		c.Func(c.A, c.B, result);
		EXPECT_TRUE(SameBits(result, c.Expected)) << result;
	}

	float result = 0.0f;
	// NaN passes through both bounds, and with crossed bounds the lower one wins, as for the int
	// Clamp.
	NObject::FClamp(NaN, 0.0f, 1.0f, result);
	EXPECT_TRUE(std::isnan(result));
	NObject::FClamp(0.5f, 1.0f, 0.0f, result);
	EXPECT_EQ(result, 1.0f);
	NObject::FClamp(7.0f, 0.0f, 2.0f, result);
	EXPECT_EQ(result, 2.0f);
	NObject::FClamp(-7.0f, 0.0f, 2.0f, result);
	EXPECT_EQ(result, 0.0f);
}

TEST(ObjectMathNatives, FloatArithmeticFollowsIeeeWithoutTraps)
{
	float result = 0.0f;
	// Negation has to flip the sign bit; computing 0 - 0 would give +0.
	NObject::Subtract_PreFloat(0.0f, result);
	EXPECT_TRUE(SameBits(result, -0.0f));
	// A test for "less than zero" would miss -0 and leave its sign in place.
	NObject::Abs(-0.0f, result);
	EXPECT_TRUE(SameBits(result, 0.0f));
	NObject::Abs(-2.5f, result);
	EXPECT_EQ(result, 2.5f);
	NObject::Percent_FloatFloat(5.0f, 0.0f, result);
	EXPECT_TRUE(std::isnan(result));
	NObject::Percent_FloatFloat(-7.5f, 2.0f, result);
	EXPECT_EQ(result, -1.5f); // the sign of the dividend
	NObject::Divide_FloatFloat(10.0f, 0.0f, result);
	EXPECT_EQ(result, Infinity);
	NObject::Sqrt(-1.0f, result);
	EXPECT_TRUE(std::isnan(result));
	NObject::MultiplyMultiply_FloatFloat(2.0f, 10.0f, result);
	EXPECT_EQ(result, 1024.0f);
	NObject::Ceil(-1.5f, result);
	EXPECT_TRUE(SameBits(result, -1.0f));
	NObject::Ceil(1.25f, result);
	EXPECT_EQ(result, 2.0f);
	NObject::Square(-3.0f, result);
	EXPECT_EQ(result, 9.0f);
	// The argument is already rounded to a float, so the logarithm is compared with a margin.
	NObject::Loge(std::exp(2.0f), result);
	EXPECT_NEAR(result, 2.0f, 1e-6f);
	NObject::Atan(1.0f, result);
	EXPECT_FLOAT_EQ(result, 0.78539816f);

	// Single precision: 1e8 + 1 is 1e8 in float.
	NObject::Add_FloatFloat(1e8f, 1.0f, result);
	EXPECT_EQ(result, 1e8f);

	float a = 3.0f;
	NObject::DivideEqual_FloatFloat(a, 0.0f, result);
	EXPECT_EQ(a, Infinity);
	EXPECT_EQ(result, Infinity);
	a = 1.5f;
	// The variable carries through the three steps: 1.5 * 2 = 3, 3 - 0.5 = 2.5 and 2.5 + 0.25 =
	// 2.75.
	NObject::MultiplyEqual_FloatFloat(a, 2.0f, result);
	NObject::SubtractEqual_FloatFloat(a, 0.5f, result);
	NObject::AddEqual_FloatFloat(a, 0.25f, result);
	EXPECT_EQ(a, 2.75f);
	EXPECT_EQ(result, 2.75f);
}

TEST(ObjectMathNatives, LerpAndSmerpDoNotClamp)
{
	float result = 0.0f;
	NObject::Smerp(0.5f, 0.0f, 10.0f, result);
	EXPECT_EQ(result, 5.0f);
	NObject::Smerp(0.25f, 2.0f, 6.0f, result);
	EXPECT_EQ(result, 2.625f); // 2 + (3/16 - 2/64) * 4
	// The first argument is the position between the other two; 2 goes beyond the far end, to 0 +
	// 2 * 10 = 20.
	NObject::Lerp(2.0f, 0.0f, 10.0f, result);
	EXPECT_EQ(result, 20.0f);
	NObject::Lerp(0.25f, 4.0f, 8.0f, result);
	EXPECT_EQ(result, 5.0f);
}

TEST(ObjectMathNatives, BoolOperatorsTreatAnAbsentSecondOperandAsFalse)
{
	BoolSlot slot;
	for (bool a : { false, true })
	{
		for (bool b : { false, true })
		{
			SCOPED_TRACE(testing::Message() << a << ", " << b);
			// && and || take their second operand as an optional, while the operators below take
			// two plain bools.
			EXPECT_EQ(slot.Call(NObject::AndAnd_BoolBool, a, std::optional<bool>(b)), a && b);
			EXPECT_EQ(slot.Call(NObject::OrOr_BoolBool, a, std::optional<bool>(b)), a || b);
			EXPECT_EQ(slot.Call(NObject::XorXor_BoolBool, a, b), a != b);
			EXPECT_EQ(slot.Call(NObject::EqualEqual_BoolBool, a, b), a == b);
			EXPECT_EQ(slot.Call(NObject::NotEqual_BoolBool, a, b), a != b);
		}
		EXPECT_FALSE(slot.Call(NObject::AndAnd_BoolBool, a, std::optional<bool>()));
		EXPECT_EQ(slot.Call(NObject::OrOr_BoolBool, a, std::optional<bool>()), a);
		// Takes a single operand, so it does not fit BoolSlot::Call; the slot is passed and
		// checked by hand.
		NObject::Not_PreBool(a, slot.Ref);
		EXPECT_EQ(slot.Check(), !a);
	}
}

TEST(ObjectMathNatives, FirstDrawsOfARunAreFixed)
{
	RandomStateScope scope(1);
	float f = 0.0f;
	// One step takes the state from 1 to 16807, and the float is the new state less one, divided
	// by 2^31.
	NObject::FRand(f);
	EXPECT_EQ(f, 16806.0f * std::ldexp(1.0f, -31));
	EXPECT_EQ(NativeRandom::GetState(), 16807u);

	NativeRandom::SetState(1);
	int r = -1;
	// Rand moves the state by the same single step as FRand, so mixing the two keeps a sequence
	// reproducible.
	NObject::Rand(10, r);
	EXPECT_EQ(r, 0);
	EXPECT_EQ(NativeRandom::GetState(), 16807u);
}

TEST(ObjectMathNatives, RandStaysWithinItsClampedRange)
{
	RandomStateScope scope(12345);
	for (int i = 0; i < 200; i++)
	{
		int r = -1;
		// The bound less one is clamped to 0..32767, so these bounds leave 0 as the one possible
		// answer: -2147483647 less one is still negative. In the same way 100000 is cut to 32767.
		for (int max : { 0, 1, -5, -2147483647 })
		{
			NObject::Rand(max, r);
			ASSERT_EQ(r, 0) << "Rand(" << max << ")";
		}
		NObject::Rand(100000, r);
		ASSERT_GE(r, 0);
		ASSERT_LE(r, 32767);
		NObject::Rand(INT_MIN, r); // M - 1 wraps to the largest int, then the clamp applies
		ASSERT_GE(r, 0);
		ASSERT_LE(r, 32767);
		NObject::Rand(3, r);
		ASSERT_GE(r, 0);
		ASSERT_LE(r, 2);

		// An empty or reversed range answers its first bound. Otherwise the second bound is left
		// out: -3 to 0 gives -3, -2 or -1.
		NObject::RandIntRange(nullptr, 5, 5, r);
		ASSERT_EQ(r, 5);
		NObject::RandIntRange(nullptr, 5, 2, r);
		ASSERT_EQ(r, 5);
		NObject::RandIntRange(nullptr, -3, 0, r);
		ASSERT_GE(r, -3);
		ASSERT_LE(r, -1);
	}
}

TEST(ObjectMathNatives, RandRangeLiesBetweenItsBoundsEitherWay)
{
	RandomStateScope scope(777);
	for (int i = 0; i < 200; i++)
	{
		float f = 0.0f;
		// The first bound can be drawn and the second cannot, in either order, so the strict
		// comparison changes sides when the bounds are swapped.
		NObject::RandRange(nullptr, 2.0f, 4.0f, f);
		ASSERT_GE(f, 2.0f);
		ASSERT_LT(f, 4.0f);
		NObject::RandRange(nullptr, 4.0f, 2.0f, f);
		ASSERT_GT(f, 2.0f);
		ASSERT_LE(f, 4.0f);
		NObject::FRand(f);
		ASSERT_GE(f, 0.0f);
		ASSERT_LT(f, 1.0f);
	}

	// The state after which the next draw is 2147483646, whose canonical float would round to 1.
	NativeRandom::SetState(739806647);
	float f = 0.0f;
	// The draw less one, over 2^31, is 2147483645 / 2147483648, which is nearer to 1 than to any
	// smaller float. The result is held at 0.99999994, the largest float below 1, to keep 1 out of
	// the range.
	NObject::FRand(f);
	EXPECT_EQ(f, 0.99999994f);
	NativeRandom::SetState(739806647);
	// RandRange keeps to the same limit, so even the highest draw stays below the second bound.
	NObject::RandRange(nullptr, 0.0f, 2.0f, f);
	EXPECT_EQ(f, 2.0f * 0.99999994f);
}
