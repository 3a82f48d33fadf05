/*
 * Calls the vector and rotator natives directly and checks the values they write through their out
 * parameters. Results that floats hold exactly are compared with ==, and those that go through
 * roots or trigonometry with a tolerance. GetAxes supplies the reference frame against which the
 * transforms between a rotator's frame and the world are checked. The random tests set the
 * generator's state first, because they compare a native's draws with a repeated run.
 */
#include "Native/NObject.h"

#include "Native/NativeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();

	// Compares component by component with an absolute tolerance. A NaN fails, because the
	// comparison with the tolerance is then false.
	testing::AssertionResult Near(const vec3& actual, const vec3& expected, float tolerance = 1e-5f)
	{
		if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance && std::fabs(actual.z - expected.z) <= tolerance)
			return testing::AssertionSuccess();
		return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
			<< expected.x << ", " << expected.y << ", " << expected.z << ")";
	}

	struct Axes
	{
		vec3 X, Y, Z;
	};

	// Wraps the native's three out vectors into one value, so two rotators can be compared in a
	// single expression.
	Axes GetAxes(const Rotator& r)
	{
		Axes axes;
		NObject::GetAxes(r, axes.X, axes.Y, axes.Z);
		return axes;
	}

	// Has no tolerance, for rotators that must lead to the very same axes and not just to close
	// ones.
	bool Exact(const Axes& a, const Axes& b)
	{
		return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
	}
}

TEST(ObjectVectorNatives, ArithmeticIsComponentwise)
{
	// Small whole numbers keep products and sums exact in float, so == is justified; the dot
	// product is 4 - 10 - 18 = -24.
	const vec3 a(1.0f, -2.0f, 3.0f), b(4.0f, 5.0f, -6.0f);
	vec3 r;
	NObject::Add_VectorVector(a, b, r);
	EXPECT_EQ(r, vec3(5.0f, 3.0f, -3.0f));
	NObject::Subtract_VectorVector(a, b, r);
	EXPECT_EQ(r, vec3(-3.0f, -7.0f, 9.0f));
	NObject::Multiply_VectorVector(a, b, r);
	EXPECT_EQ(r, vec3(4.0f, -10.0f, -18.0f));
	NObject::Multiply_VectorFloat(a, 2.0f, r);
	EXPECT_EQ(r, vec3(2.0f, -4.0f, 6.0f));
	NObject::Multiply_FloatVector(-1.0f, a, r);
	EXPECT_EQ(r, vec3(-1.0f, 2.0f, -3.0f));
	NObject::Divide_VectorFloat(a, 2.0f, r);
	EXPECT_EQ(r, vec3(0.5f, -1.0f, 1.5f));
	// Dividing by zero is not caught: the components become infinities that keep their signs.
	NObject::Divide_VectorFloat(a, 0.0f, r);
	EXPECT_TRUE(std::isinf(r.x) && r.x > 0 && std::isinf(r.y) && r.y < 0);
	NObject::Cross_VectorVector(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f), r);
	EXPECT_EQ(r, vec3(0.0f, 0.0f, 1.0f));
	float dot = 0.0f;
	NObject::Dot_VectorVector(a, b, dot);
	EXPECT_EQ(dot, -24.0f);
	// The part along the normal changes its sign: the dot product is -1, so adding twice the
	// normal turns y from -1 into 1.
	NObject::MirrorVectorByNormal(vec3(1.0f, -1.0f, 2.0f), vec3(0.0f, 1.0f, 0.0f), r);
	EXPECT_EQ(r, vec3(1.0f, 1.0f, 2.0f));

	// Negation is 0 - x, so a zero component comes out as +0.0.
	NObject::Subtract_PreVector(vec3(0.0f, -0.0f, 1.0f), r);
	// Since -0.0 == 0.0, comparing values could not tell the two apart; the sign bit can.
	EXPECT_FALSE(std::signbit(r.x));
	EXPECT_FALSE(std::signbit(r.y));
	EXPECT_EQ(r.z, -1.0f);
}

TEST(ObjectVectorNatives, CompoundAssignmentsWriteTheVariableEvenWhenItIsAlsoTheOperand)
{
	vec3 a(1.0f, 2.0f, 3.0f), r;
	NObject::AddEqual_VectorVector(a, a, r); // V += V: both arguments refer to one variable
	EXPECT_EQ(a, vec3(2.0f, 4.0f, 6.0f));
	EXPECT_EQ(r, a);
	// Each component is multiplied by itself, (2, 4, 6) to (4, 16, 36), so no component may be
	// read after it has been overwritten.
	NObject::MultiplyEqual_VectorVector(a, a, r);
	EXPECT_EQ(a, vec3(4.0f, 16.0f, 36.0f));
	NObject::SubtractEqual_VectorVector(a, vec3(4.0f, 6.0f, 6.0f), r);
	EXPECT_EQ(a, vec3(0.0f, 10.0f, 30.0f));
	NObject::DivideEqual_VectorFloat(a, 10.0f, r);
	EXPECT_EQ(a, vec3(0.0f, 1.0f, 3.0f));
	NObject::MultiplyEqual_VectorFloat(a, -2.0f, r);
	// 0 times -2 gives -0.0, which compares equal to 0.0, so the sign in the expected value
	// documents the result but is not tested.
	EXPECT_EQ(a, vec3(-0.0f, -2.0f, -6.0f));
	EXPECT_EQ(r, a);
	NObject::SubtractEqual_VectorVector(a, a, r);
	EXPECT_EQ(a, vec3());
}

TEST(ObjectVectorNatives, ComparisonsAreExact)
{
	BoolSlot slot;
	EXPECT_TRUE(slot.Call(NObject::EqualEqual_VectorVector, vec3(1.0f, 2.0f, 3.0f), vec3(1.0f, 2.0f, 3.0f)));
	// 3.0000002f is the next float above 3, so even the smallest difference counts as unequal.
	EXPECT_FALSE(slot.Call(NObject::EqualEqual_VectorVector, vec3(1.0f, 2.0f, 3.0f), vec3(1.0f, 2.0f, 3.0000002f)));
	EXPECT_TRUE(slot.Call(NObject::NotEqual_VectorVector, vec3(1.0f, 2.0f, 3.0f), vec3(1.0f, 2.0f, 3.0000002f)));
	// A NaN is unequal to itself, so == must be false and != true; comparing the memory of the
	// vectors would get this wrong, as it would for 0.0 and -0.0.
	EXPECT_FALSE(slot.Call(NObject::EqualEqual_VectorVector, vec3(NaN, 0.0f, 0.0f), vec3(NaN, 0.0f, 0.0f)));
	EXPECT_TRUE(slot.Call(NObject::NotEqual_VectorVector, vec3(NaN, 0.0f, 0.0f), vec3(NaN, 0.0f, 0.0f)));
	EXPECT_TRUE(slot.Call(NObject::EqualEqual_VectorVector, vec3(0.0f, 0.0f, 0.0f), vec3(-0.0f, 0.0f, 0.0f)));

	// 65536 is a full turn and points the same way as 0, yet the rotators differ: the raw ints are
	// compared without normalizing.
	EXPECT_FALSE(slot.Call(NObject::EqualEqual_RotatorRotator, Rotator(0, 0, 65536), Rotator(0, 0, 0)));
	EXPECT_TRUE(slot.Call(NObject::NotEqual_RotatorRotator, Rotator(0, 0, 65536), Rotator(0, 0, 0)));
	EXPECT_TRUE(slot.Call(NObject::EqualEqual_RotatorRotator, Rotator(1, -2, 3), Rotator(1, -2, 3)));
	EXPECT_FALSE(slot.Call(NObject::NotEqual_RotatorRotator, Rotator(1, -2, 3), Rotator(1, -2, 3)));
}

TEST(ObjectVectorNatives, SizesAndNormals)
{
	float size = 0.0f;
	// The squares 9, 16 and 144 add up to 169 = 13 * 13, and the first two to 25 = 5 * 5, so all
	// four sizes are exact.
	const vec3 v(3.0f, 4.0f, 12.0f);
	NObject::VSize(v, size);
	EXPECT_EQ(size, 13.0f);
	NObject::VSizeSq(v, size);
	EXPECT_EQ(size, 169.0f);
	NObject::VSize2D(v, size);
	EXPECT_EQ(size, 5.0f);
	NObject::VSize2DSq(v, size);
	EXPECT_EQ(size, 25.0f);

	struct Case { vec3 Input, Normal, Normal2D; };
	// Normal2D scales x and y by their own length and hands z through: (3, 4, 7) becomes (0.6,
	// 0.8, 7) and (0, 0, 5) stays as it is. Zero and nearly zero vectors give a zero vector
	// instead of a division by almost nothing.
	const Case cases[] =
	{
		{ vec3(0.0f, 0.0f, 0.0f), vec3(), vec3() },
		{ vec3(1e-8f, 0.0f, 0.0f), vec3(), vec3() },
		{ vec3(0.0f, 0.0f, 5.0f), vec3(0.0f, 0.0f, 1.0f), vec3(0.0f, 0.0f, 5.0f) },
		{ vec3(3.0f, 4.0f, 7.0f), vec3(3.0f, 4.0f, 7.0f) / std::sqrt(74.0f), vec3(0.6f, 0.8f, 7.0f) },
		{ vec3(0.0f, -2.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f), vec3(0.0f, -1.0f, 0.0f) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "(" << c.Input.x << ", " << c.Input.y << ", " << c.Input.z << ")");
		// The nines are far from the expected values, so a native that returns early without
		// writing fails, above all for the zero vector.
		vec3 r(9.0f, 9.0f, 9.0f);
		NObject::Normal(c.Input, r);
		EXPECT_TRUE(Near(r, c.Normal, 1e-6f));
		r = vec3(9.0f, 9.0f, 9.0f);
		NObject::Normal2D(c.Input, r);
		EXPECT_TRUE(Near(r, c.Normal2D, 1e-6f));
	}
}

TEST(ObjectVectorNatives, InvertReplacesTheColumnsByThoseOfTheInverse)
{
	// Columns (2, 0, 0), (0, 4, 0), (1, 0, 1): the inverse has columns (0.5, 0, 0), (0, 0.25, 0), (-0.5, 0, 1).
	vec3 x(2.0f, 0.0f, 0.0f), y(0.0f, 4.0f, 0.0f), z(1.0f, 0.0f, 1.0f);
	NObject::Invert(x, y, z);
	EXPECT_TRUE(Near(x, vec3(0.5f, 0.0f, 0.0f)));
	EXPECT_TRUE(Near(y, vec3(0.0f, 0.25f, 0.0f)));
	EXPECT_TRUE(Near(z, vec3(-0.5f, 0.0f, 1.0f)));

	// A singular matrix gives zeros rather than infinities.
	x = vec3(1.0f, 2.0f, 3.0f);
	// y is twice x, so the determinant is 0. The three arguments are input and output at once, and
	// the zeros must replace the old columns.
	y = vec3(2.0f, 4.0f, 6.0f);
	z = vec3(0.0f, 1.0f, 0.0f);
	NObject::Invert(x, y, z);
	EXPECT_EQ(x, vec3());
	EXPECT_EQ(y, vec3());
	EXPECT_EQ(z, vec3());
}

TEST(ObjectVectorNatives, VRandGivesUnitVectorsFromTheSharedGenerator)
{
	RandomStateScope scope(4711);
	vec3 first;
	NObject::VRand(first);
	uint32_t after = NativeRandom::GetState();
	// A changed state shows that the vector was drawn from NativeRandom and not from some other
	// source.
	EXPECT_NE(after, 4711u);

	// From the same state the native must give the same vector and stop at the same state, so it
	// uses up the same draws.
	NativeRandom::SetState(4711);
	vec3 again;
	NObject::VRand(again);
	EXPECT_EQ(again, first);
	EXPECT_EQ(NativeRandom::GetState(), after);

	for (int i = 0; i < 200; i++)
	{
		vec3 v;
		NObject::VRand(v);
		float size = 0.0f;
		NObject::VSize(v, size);
		// ASSERT ends the test at the first bad vector instead of reporting up to 200 of them.
		ASSERT_NEAR(size, 1.0f, 1e-6f);
	}
}

TEST(ObjectVectorNatives, RotatorArithmeticWrapsAndScalesByTruncation)
{
	Rotator r;
	// Addition wraps like 32-bit ints: INT_MAX + 1 becomes INT_MIN. It does not reduce to a turn,
	// as 65535 + 1 stays 65536.
	NObject::Add_RotatorRotator(Rotator(INT_MAX, 65535, -1), Rotator(1, 1, 1), r);
	EXPECT_EQ(r, Rotator(INT_MIN, 65536, 0));
	NObject::Subtract_RotatorRotator(Rotator(INT_MIN, 0, 5), Rotator(1, 1, 7), r);
	EXPECT_EQ(r, Rotator(INT_MAX, -1, -2));

	// Fractions are cut off toward zero, not rounded: 1.5 gives 1, -1.5 gives -1, and further down
	// 7 / 4 = 1.75 gives 1.
	NObject::Multiply_RotatorFloat(Rotator(3, 3, 3), 0.5f, r);
	EXPECT_EQ(r, Rotator(1, 1, 1));
	NObject::Multiply_FloatRotator(-0.5f, Rotator(3, 3, 3), r);
	EXPECT_EQ(r, Rotator(-1, -1, -1));
	NObject::Divide_RotatorFloat(Rotator(10, -10, 7), 4.0f, r);
	EXPECT_EQ(r, Rotator(2, -2, 1));

	Rotator a(100, 200, 300);
	NObject::MultiplyEqual_RotatorFloat(a, 2.0f, r);
	EXPECT_EQ(a, Rotator(200, 400, 600));
	EXPECT_EQ(r, a);
	// 200 / 3 = 66.67 is cut to 66 and 400 / 3 = 133.33 to 133, while 600 / 3 stays 200.
	NObject::DivideEqual_RotatorFloat(a, 3.0f, r);
	EXPECT_EQ(a, Rotator(66, 133, 200));
	NObject::AddEqual_RotatorRotator(a, a, r);
	EXPECT_EQ(a, Rotator(132, 266, 400));
	NObject::SubtractEqual_RotatorRotator(a, Rotator(32, 66, 400), r);
	EXPECT_EQ(a, Rotator(100, 200, 0));
	EXPECT_EQ(r, a);

	// A quotient that is no int leaves some int and goes on.
	NObject::Divide_RotatorFloat(Rotator(1, 0, -1), 0.0f, r);
	// The result is not checked because no value is promised for infinities and NaN; the point is
	// that both calls return.
	NObject::Multiply_RotatorFloat(Rotator(1, 1, 1), NaN, r);
}

TEST(ObjectVectorNatives, NormalizeKeepsTheLow16BitsSignExtended)
{
	Rotator r;
	// 65535 is 0xFFFF and reads as -1; 32768 is 0x8000 and reads as -32768; the low half of -32769
	// is 0x7FFF, so it becomes 32767. The range is thus -32768 to 32767.
	NObject::Normalize(Rotator(65535, 32768, -32769), r);
	EXPECT_EQ(r, Rotator(-1, -32768, 32767));
	NObject::Normalize(Rotator(65536 * 3 + 5, INT_MIN, -65536), r);
	EXPECT_EQ(r, Rotator(5, 0, 0));
}

TEST(ObjectVectorNatives, AxesOfSimpleRotators)
{
	// Without a rotation the axes must be exact, so == is used and not Near.
	Axes zero = GetAxes(Rotator(0, 0, 0));
	EXPECT_EQ(zero.X, vec3(1.0f, 0.0f, 0.0f));
	EXPECT_EQ(zero.Y, vec3(0.0f, 1.0f, 0.0f));
	EXPECT_EQ(zero.Z, vec3(0.0f, 0.0f, 1.0f));

	// 16384 is a quarter of the 65536 units in a turn. Yaw takes X to Y and Y to -X; the pitch
	// below lifts X to Z, and the roll takes Y to -Z. These signs fix the handedness of the frame.
	Axes yaw = GetAxes(Rotator(0, 16384, 0));
	EXPECT_TRUE(Near(yaw.X, vec3(0.0f, 1.0f, 0.0f)));
	EXPECT_TRUE(Near(yaw.Y, vec3(-1.0f, 0.0f, 0.0f)));
	EXPECT_TRUE(Near(yaw.Z, vec3(0.0f, 0.0f, 1.0f)));

	Axes pitch = GetAxes(Rotator(16384, 0, 0));
	EXPECT_TRUE(Near(pitch.X, vec3(0.0f, 0.0f, 1.0f)));
	EXPECT_TRUE(Near(pitch.Y, vec3(0.0f, 1.0f, 0.0f)));
	EXPECT_TRUE(Near(pitch.Z, vec3(-1.0f, 0.0f, 0.0f)));

	Axes roll = GetAxes(Rotator(0, 0, 16384));
	EXPECT_TRUE(Near(roll.X, vec3(1.0f, 0.0f, 0.0f)));
	EXPECT_TRUE(Near(roll.Y, vec3(0.0f, 0.0f, -1.0f)));
	EXPECT_TRUE(Near(roll.Z, vec3(0.0f, 1.0f, 0.0f)));

	// Only the low 16 bits of a component count.
	EXPECT_TRUE(Exact(GetAxes(Rotator(-16384, 5000, -100)), GetAxes(Rotator(49152, 5000, 65436))));
	EXPECT_TRUE(Exact(GetAxes(Rotator(65536, 65536 * 2, -65536)), zero));
}

TEST(ObjectVectorNatives, VectorsTravelBetweenARotatorsFrameAndTheWorld)
{
	// Besides the simple cases there are negative angles and a roll of 123456, more than a full
	// turn, so the transforms have to reduce angles the way GetAxes does.
	const Rotator rotators[] = { Rotator(0, 0, 0), Rotator(0, 16384, 0), Rotator(1000, -7000, 23000), Rotator(-30000, 40000, 123456) };
	const vec3 v(3.0f, -2.0f, 5.0f);
	for (const Rotator& r : rotators)
	{
		SCOPED_TRACE(testing::Message() << "(" << r.Pitch << ", " << r.Yaw << ", " << r.Roll << ")");
		Axes axes = GetAxes(r);

		vec3 world;
		// The unit X vector must land on the X axis of the rotator; the next check does the same
		// for a mix of all three axes.
		NObject::GreaterGreater_VectorRotator(vec3(1.0f, 0.0f, 0.0f), r, world);
		EXPECT_TRUE(Near(world, axes.X));
		NObject::GreaterGreater_VectorRotator(v, r, world);
		EXPECT_TRUE(Near(world, axes.X * v.x + axes.Y * v.y + axes.Z * v.z));

		vec3 local;
		// << has to undo >>, which holds within a tolerance because two rounded transforms lie in
		// between.
		NObject::LessLess_VectorRotator(world, r, local);
		EXPECT_TRUE(Near(local, v));
		NObject::LessLess_VectorRotator(v, r, local);
		// Exact on purpose: << is expected to be just the three dot products with the axes, with
		// no other rounding.
		EXPECT_EQ(local, vec3(dot(v, axes.X), dot(v, axes.Y), dot(v, axes.Z)));

		// The inverse of a rotation is its transpose.
		Axes un;
		NObject::GetUnAxes(r, un.X, un.Y, un.Z);
		// The transposed X collects the x components of the three axes, and Y and Z likewise their
		// y and z components.
		EXPECT_TRUE(Near(un.X, vec3(axes.X.x, axes.Y.x, axes.Z.x)));
		EXPECT_TRUE(Near(un.Y, vec3(axes.X.y, axes.Y.y, axes.Z.y)));
		EXPECT_TRUE(Near(un.Z, vec3(axes.X.z, axes.Y.z, axes.Z.z)));
	}
}

TEST(ObjectVectorNatives, RotRandRollsOnlyWhenAsked)
{
	std::srand(1234);
	for (int i = 0; i < 100; i++)
	{
		for (std::optional<bool> roll : { std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true) })
		{
			// -1 lies outside the allowed 0 to 65535, so a component left unwritten fails. That
			// includes the roll, which must be set to 0 when it is not asked for.
			Rotator r(-1, -1, -1);
			NObject::RotRand(roll, r);
			ASSERT_GE(r.Pitch, 0);
			ASSERT_LE(r.Pitch, 65535);
			ASSERT_GE(r.Yaw, 0);
			ASSERT_LE(r.Yaw, 65535);
			ASSERT_GE(r.Roll, 0);
			ASSERT_LE(r.Roll, 65535);
			if (!roll.value_or(false))
			{
				ASSERT_EQ(r.Roll, 0);
			}
		}
	}

	// Yaw comes from the first rand() and pitch from the second.
	std::srand(99);
	// The declarators are evaluated from left to right, so first really is the first draw. Seeding
	// with 99 again then gives the native the same two numbers.
	int first = std::rand(), second = std::rand();
	std::srand(99);
	Rotator r;
	NObject::RotRand(std::nullopt, r);
	// Scales a draw from 0 to 2147483647 onto 0 to 65535 and cuts off the fraction. The product
	// needs 64 bits, as a large draw times 65535 does not fit an int.
	EXPECT_EQ(r.Yaw, int(int64_t(first) * 65535 / 2147483647));
	EXPECT_EQ(r.Pitch, int(int64_t(second) * 65535 / 2147483647));
}

TEST(ObjectVectorNatives, OrthoRotationAlwaysFails)
{
	Rotator r;
	try
	{
		// The axes are perpendicular and of unit length, so the exception is not due to bad input.
		NObject::OrthoRotation(vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, 0.0f, 1.0f), r);
		FAIL() << "OrthoRotation returned";
	}
	catch (const std::runtime_error& e)
	{
		// Position 0 makes rfind a test for the prefix, so the message has to name the native
		// first and may go on freely.
		EXPECT_EQ(std::string(e.what()).rfind("Object.OrthoRotation", 0), 0u) << e.what();
	}
}
