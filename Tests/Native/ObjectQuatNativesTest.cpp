/*
 * Calls the quaternion and coordinate-system natives of NObject directly with C++ values and
 * checks what they write into their trailing out parameter. Results that floats hold exactly are
 * compared with EXPECT_EQ, while results of sines or square roots mostly go through the two
 * tolerance helpers. The last two tests cover natives that raise an error and natives that merely
 * log and return a fixed value. Those log checks read the line list of the one shared Logger, so
 * they see whatever the whole process has logged and not just this test's output.
 */
#include "Native/NObject.h"

#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>

namespace
{
	using Quat = quaternionT<float>;

	// Compares component by component, so a quaternion and its negation count as different even
	// though both describe the same rotation. The Slerp test relies on this to tell B from -B.
	void ExpectQuatNear(const Quat& actual, const Quat& expected, float tolerance = 1e-6f)
	{
		EXPECT_NEAR(actual.X, expected.X, tolerance);
		EXPECT_NEAR(actual.Y, expected.Y, tolerance);
		EXPECT_NEAR(actual.Z, expected.Z, tolerance);
		EXPECT_NEAR(actual.W, expected.W, tolerance);
	}

	void ExpectVecNear(const vec3T<float>& actual, const vec3T<float>& expected, float tolerance = 1e-6f)
	{
		EXPECT_NEAR(actual.x, expected.x, tolerance);
		EXPECT_NEAR(actual.y, expected.y, tolerance);
		EXPECT_NEAR(actual.z, expected.z, tolerance);
	}

	// A call that completes gives an empty string. Anything thrown that does not derive from
	// std::exception passes through to the test framework.
	std::string ErrorOf(const std::function<void()>& call)
	{
		try
		{
			call();
		}
		catch (const std::exception& e)
		{
			return e.what();
		}
		return {};
	}

	// Matches the whole text of a line, so the caller must pass the message with its prefix, not a
	// fragment of it.
	int CountLogLines(const std::string& text)
	{
		int count = 0;
		for (const LogMessageLine& line : Logger::Get().Lines)
			count += line.Text == text ? 1 : 0;
		return count;
	}

	// A system with distinct, non-orthogonal axes, so that transposing or mixing up axes shows.
	Coords SampleCoords()
	{
		return { { 10.0f, 20.0f, 30.0f }, { 1.0f, 2.0f, 3.0f }, { 4.0f, 5.0f, 6.0f }, { 7.0f, 8.0f, 9.0f } };
	}
}

TEST(ObjectQuatNatives, ComponentArithmetic)
{
	Quat a(1.0f, 2.0f, 3.0f, 4.0f);
	Quat b(0.5f, -1.0f, 2.0f, 8.0f);
	Quat result;
	// The inputs are small binary fractions, so every sum and product here is exact and needs no
	// tolerance.
	NObject::Add_QuatQuat(a, b, result);
	EXPECT_EQ(result, Quat(1.5f, 1.0f, 5.0f, 12.0f));
	NObject::Subtract_QuatQuat(a, b, result);
	EXPECT_EQ(result, Quat(0.5f, 3.0f, 1.0f, -4.0f));
	NObject::Multiply_QuatFloat(a, 2.0f, result);
	EXPECT_EQ(result, Quat(2.0f, 4.0f, 6.0f, 8.0f));
	NObject::Multiply_FloatQuat(-1.0f, a, result);
	EXPECT_EQ(result, Quat(-1.0f, -2.0f, -3.0f, -4.0f));
	// The complement is the conjugate: X, Y and Z change sign and W stays.
	NObject::Complement_PreQuat(a, result);
	EXPECT_EQ(result, Quat(-1.0f, -2.0f, -3.0f, 4.0f));

	float value = 0.0f;
	NObject::Dot_QuatQuat(a, b, value);
	EXPECT_EQ(value, 0.5f - 2.0f + 6.0f + 32.0f);
	Quat sized(1.0f, 2.0f, 2.0f, 4.0f);
	// 1 + 4 + 4 + 16 = 25, chosen so that the size below is exactly 5.
	NObject::QuatSizeSquared(sized, value);
	EXPECT_EQ(value, 25.0f);
	NObject::QuatSize(sized, value);
	EXPECT_EQ(value, 5.0f);

	NObject::MakeQuat(1.0f, 2.0f, 3.0f, 4.0f, result);
	EXPECT_EQ(result, a);
}

TEST(ObjectQuatNatives, CompoundAssignmentsChangeTheVariable)
{
	const Quat b(1.0f, 1.0f, 1.0f, 1.0f);
	struct Case
	{
		const char* Name;
		std::function<void(Quat& a, Quat& result)> Call;
		Quat Expected;
	};
	const Case cases[] = {
		{ "AddEqual", [&](Quat& a, Quat& r) { Quat bb = b; NObject::AddEqual_QuatQuat(a, bb, r); }, Quat(3.0f, 5.0f, 7.0f, 9.0f) },
		{ "SubtractEqual", [&](Quat& a, Quat& r) { Quat bb = b; NObject::SubtractEqual_QuatQuat(a, bb, r); }, Quat(1.0f, 3.0f, 5.0f, 7.0f) },
		{ "MultiplyEqual", [](Quat& a, Quat& r) { NObject::MultiplyEqual_QuatFloat(a, 0.5f, r); }, Quat(1.0f, 2.0f, 3.0f, 4.0f) },
		{ "DivideEqual", [](Quat& a, Quat& r) { NObject::DivideEqual_QuatFloat(a, 4.0f, r); }, Quat(0.5f, 1.0f, 1.5f, 2.0f) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Each case needs a fresh variable because the call overwrites it. The new value must also
		// arrive in the result, since a compound assignment is itself an expression in script.
		Quat a(2.0f, 4.0f, 6.0f, 8.0f);
		Quat result;
		c.Call(a, result);
		EXPECT_EQ(a, c.Expected);
		EXPECT_EQ(result, c.Expected);
	}

	// IEEE rules, no error: dividing by zero gives infinities.
	Quat a(1.0f, -1.0f, 0.0f, 1.0f);
	Quat result;
	NObject::DivideEqual_QuatFloat(a, 0.0f, result);
	EXPECT_TRUE(std::isinf(result.X) && result.X > 0.0f);
	EXPECT_TRUE(std::isinf(result.Y) && result.Y < 0.0f);
	// Zero divided by zero has no sign or size, so this component becomes NaN instead of an
	// infinity.
	EXPECT_TRUE(std::isnan(result.Z));
}

TEST(ObjectQuatNatives, HamiltonProduct)
{
	Quat identity(0.0f, 0.0f, 0.0f, 1.0f);
	Quat i(1.0f, 0.0f, 0.0f, 0.0f);
	Quat j(0.0f, 1.0f, 0.0f, 0.0f);
	Quat b(0.25f, -2.0f, 3.5f, 7.0f);
	Quat result;
	NObject::Multiply_QuatQuat(identity, b, result);
	EXPECT_EQ(result, b);
	// i times j is k, and the swapped order below gives -k, so exchanging the operands inside the
	// native would show here.
	NObject::Multiply_QuatQuat(i, j, result);
	EXPECT_EQ(result, Quat(0.0f, 0.0f, 1.0f, 0.0f));
	NObject::Multiply_QuatQuat(j, i, result);
	EXPECT_EQ(result, Quat(0.0f, 0.0f, -1.0f, 0.0f));

	// Every term, with distinct values: (1 + 2i + 3j + 4k)(5 + 6i + 7j + 8k) = -60 + 12i + 30j + 24k.
	Quat p(2.0f, 3.0f, 4.0f, 1.0f);
	Quat q(6.0f, 7.0f, 8.0f, 5.0f);
	// The constructor takes W last, so the real part 1 of the first factor is its fourth argument.
	// W of the product is 1*5 - 2*6 - 3*7 - 4*8 = -60, and X is 1*6 + 2*5 + 3*8 - 4*7 = 12.
	NObject::Multiply_QuatQuat(p, q, result);
	EXPECT_EQ(result, Quat(12.0f, 30.0f, 24.0f, -60.0f));
}

TEST(ObjectQuatNatives, VectorPartIsNormalisedLikeNormal)
{
	vec3T<float> result;
	Quat q(3.0f, 0.0f, 4.0f, 9.0f);
	// The vector part (3, 0, 4) has length 5, which gives (0.6, 0, 0.8). W = 9 must not enter the
	// length.
	NObject::QuatGetVect(q, result);
	ExpectVecNear(result, { 0.6f, 0.0f, 0.8f });
	Quat tiny(1e-8f, 0.0f, 0.0f, 1.0f);
	// A vector part this short gives the zero vector, not the unit X axis that a plain division by
	// its length would yield.
	NObject::QuatGetVect(tiny, result);
	EXPECT_EQ(result, vec3T<float>(0.0f, 0.0f, 0.0f));
}

TEST(ObjectQuatNatives, FromAxisAndAngle)
{
	Quat result;
	// The axis has length 2 and must be normalised first. Half of the angle is a quarter turn,
	// with sine 1 and cosine 0, so Z is 1 and W is 0.
	NObject::QuatFromAxisAndAngle({ 0.0f, 0.0f, 2.0f }, std::numbers::pi_v<float>, result);
	ExpectQuatNear(result, Quat(0.0f, 0.0f, 1.0f, 0.0f));
	NObject::QuatFromAxisAndAngle({ 3.0f, 0.0f, 4.0f }, std::numbers::pi_v<float> / 2.0f, result);
	// For a quarter turn the half angle is 45 degrees, where sine and cosine are equal, so s
	// serves both the scaled axis (0.6, 0, 0.8) and W.
	float s = std::sin(std::numbers::pi_v<float> / 4.0f);
	ExpectQuatNear(result, Quat(0.6f * s, 0.0f, 0.8f * s, s));

	// A zero axis has no direction and is not replaced by a default. All four components become
	// NaN, including W, which the cosine of the angle alone would leave finite.
	NObject::QuatFromAxisAndAngle({ 0.0f, 0.0f, 0.0f }, 1.0f, result);
	EXPECT_TRUE(std::isnan(result.X) && std::isnan(result.Y) && std::isnan(result.Z) && std::isnan(result.W));
}

TEST(ObjectQuatNatives, Slerp)
{
	Quat a(0.0f, 0.0f, 0.0f, 1.0f);
	Quat b(0.0f, 0.0f, 1.0f, 0.0f); // half a turn about Z
	Quat result;

	NObject::QuatSlerp(a, a, 0.5f, std::nullopt, result);
	ExpectQuatNear(result, a);
	Quat minusA = -a;
	// The dot product of A and -A is -1, so the second operand is flipped and both ends of the
	// blend become A.
	NObject::QuatSlerp(a, minusA, 0.5f, std::nullopt, result);
	ExpectQuatNear(result, a);
	NObject::QuatSlerp(a, b, 0.0f, std::nullopt, result);
	ExpectQuatNear(result, a);
	NObject::QuatSlerp(a, b, 1.0f, std::nullopt, result);
	ExpectQuatNear(result, b);
	// Halfway to a half turn is a quarter turn, whose sine and cosine of the half angle are both
	// the root of 0.5. Passing false must act like leaving the argument out.
	NObject::QuatSlerp(a, b, 0.5f, false, result);
	ExpectQuatNear(result, Quat(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));

	// The far side: B is negated, so T = 1 lands on -B.
	Quat c(0.0f, 0.0f, -0.6f, -0.8f);
	// A·C is -0.8, so the blend runs towards -C = (0, 0, 0.6, 0.8), which is the same rotation by
	// the shorter way.
	NObject::QuatSlerp(a, c, 1.0f, std::nullopt, result);
	ExpectQuatNear(result, -c);

	// Nearly equal rotations blend straight; the result is not normalised.
	Quat near(0.0f, 0.0f, 0.01f, 1.0f);
	NObject::QuatSlerp(a, near, 0.5f, std::nullopt, result);
	// The exact comparison is deliberate: normalising would bring W slightly below 1 and fail it.
	EXPECT_EQ(result, Quat(0.0f, 0.0f, 0.005f, 1.0f));

	// Relative: A becomes the normalised B·A*, here B itself, so the blend stays at B.
	Quat twice(0.0f, 0.0f, 0.0f, 2.0f);
	// B·A* is (0, 0, 2, 0) because A has length 2, so the result equals B only if that product is
	// normalised before blending.
	NObject::QuatSlerp(twice, b, 0.5f, true, result);
	ExpectQuatNear(result, b);
}

TEST(ObjectQuatNatives, MultiplyCoordsExpressesTheSecondInTheFirst)
{
	Coords unit = Coords::Unit();
	Coords b = SampleCoords();
	Coords result;
	// Against the unit system the axes come out transposed: the result's X axis collects the x
	// components of B's three axes, 1, 4 and 7.
	NObject::Multiply_CoordsCoords(unit, b, result);
	EXPECT_EQ(result.Origin, b.Origin);
	EXPECT_EQ(result.XAxis, vec3T<float>(1.0f, 4.0f, 7.0f));
	EXPECT_EQ(result.YAxis, vec3T<float>(2.0f, 5.0f, 8.0f));
	EXPECT_EQ(result.ZAxis, vec3T<float>(3.0f, 6.0f, 9.0f));

	// A shifted, rotated frame: origin relative to the frame, axes projected on the frame's axes.
	Coords frame{ { 1.0f, 1.0f, 1.0f }, { 0.0f, 1.0f, 0.0f }, { -1.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } };
	// B's origin minus the frame's origin is (9, 19, 29). Projected on the frame's axes (0, 1, 0),
	// (-1, 0, 0) and (0, 0, 1) it becomes (19, -9, 29).
	NObject::Multiply_CoordsCoords(frame, b, result);
	EXPECT_EQ(result.Origin, vec3T<float>(19.0f, -9.0f, 29.0f));
	EXPECT_EQ(result.XAxis, vec3T<float>(2.0f, 5.0f, 8.0f));
	EXPECT_EQ(result.YAxis, vec3T<float>(-1.0f, -4.0f, -7.0f));
	EXPECT_EQ(result.ZAxis, vec3T<float>(3.0f, 6.0f, 9.0f));
}

TEST(ObjectQuatNatives, DivideCoordsByRotator)
{
	Coords c = SampleCoords();
	Rotator none;
	Coords result;
	// Without rotation the axes stay, but the origin is still recomputed: its X is -(10*1 + 20*2 +
	// 30*3) = -140. The native changes C itself, hence the second sample to compare with.
	NObject::DivideEqual_CoordsRotator(c, none, result);
	Coords original = SampleCoords();
	EXPECT_EQ(c, result);
	EXPECT_EQ(c.XAxis, original.XAxis);
	EXPECT_EQ(c.YAxis, original.YAxis);
	EXPECT_EQ(c.ZAxis, original.ZAxis);
	EXPECT_EQ(c.Origin, vec3T<float>(-140.0f, -320.0f, -500.0f)); // -Origin on each of C's axes

	// A quarter turn of yaw on the unit system: the inverse yaw frame becomes the axes.
	Coords unit = Coords::Unit();
	// Angles count 65536 units to a full turn, so 16384 is 90 degrees.
	Rotator yaw(0, 16384, 0);
	NObject::DivideEqual_CoordsRotator(unit, yaw, result);
	ExpectVecNear(result.XAxis, { 0.0f, -1.0f, 0.0f });
	ExpectVecNear(result.YAxis, { 1.0f, 0.0f, 0.0f });
	ExpectVecNear(result.ZAxis, { 0.0f, 0.0f, 1.0f });
	ExpectVecNear(result.Origin, { 0.0f, 0.0f, 0.0f });

	// Pitch and roll each enter once; only the low 16 bits of an angle count.
	Coords a = Coords::Unit();
	Coords b = Coords::Unit();
	Rotator r1(16384, 0, 8192);
	// Every angle differs from r1 by whole turns: 16384 - 65536 = -49152 has the same low 16 bits
	// as 16384. The results must then be identical, not just close.
	Rotator r2(16384 - 65536, 65536, 8192 + 65536);
	NObject::DivideEqual_CoordsRotator(a, r1, result);
	NObject::DivideEqual_CoordsRotator(b, r2, result);
	EXPECT_EQ(a, b);
	float h = std::sqrt(0.5f);
	ExpectVecNear(a.XAxis, { 0.0f, 0.0f, 1.0f });
	ExpectVecNear(a.YAxis, { -h, h, 0.0f });
	ExpectVecNear(a.ZAxis, { -h, -h, 0.0f });
}

TEST(ObjectQuatNatives, BrokenCoordsNativesRaise)
{
	Coords c = SampleCoords();
	Coords before = c;
	Coords other = Coords::Unit();
	Coords result;
	Rotator r(1, 2, 3);
	vec3T<float> v(1.0f, 2.0f, 3.0f);
	vec3T<float> vectorResult;
	// rfind with start position 0 can match only at the beginning, so this checks the prefix of
	// the message and leaves the rest of its wording free.
	EXPECT_EQ(ErrorOf([&] { NObject::MultiplyEqual_CoordsRotator(c, r, result); }).rfind("Object.MultiplyEqual_CoordsRotator [U227]", 0), 0u);
	EXPECT_EQ(ErrorOf([&] { NObject::MultiplyEqual_CoordsCoords(c, other, result); }).rfind("Object.MultiplyEqual_CoordsCoords [U227]", 0), 0u);
	EXPECT_EQ(ErrorOf([&] { NObject::MultiplyEqual_VectorCoords(v, c, vectorResult); }).rfind("Object.MultiplyEqual_VectorCoords [U227]", 0), 0u);
	// The error must come before any write, so the operands of the failed calls still hold their
	// old values.
	EXPECT_EQ(c, before);
	EXPECT_EQ(v, vec3T<float>(1.0f, 2.0f, 3.0f));
}

TEST(ObjectQuatNatives, UnimplementedNativesLogOnceAndReturnFixedValues)
{
	const Quat identity(0.0f, 0.0f, 0.0f, 1.0f);
	const Quat sample(1.0f, 2.0f, 3.0f, 4.0f);
	const Coords unit = Coords::Unit();
	struct Case
	{
		const char* Text;
		// Each lambda builds its own operands and fills the result with something other than the
		// expected value, so a native that leaves its result untouched fails.
		// TransformCoordsByNormal is the one that hands back its input, so its result starts as
		// the unit system.
		std::function<void()> CallAndCheck;
	};
	const Case cases[] = {
		{ "Object.AlignQuatWith() [U227]", [&] { Quat a = sample, b = sample, r = sample; NObject::AlignQuatWith(a, b, r); EXPECT_EQ(r, identity); EXPECT_EQ(a, sample); } },
		{ "Object.CoordsToQuat() [U227]", [&] { Coords c = SampleCoords(); Quat r = sample; NObject::CoordsToQuat(c, r); EXPECT_EQ(r, identity); } },
		{ "Object.RotationToQuat() [U227]", [&] { Rotator rot(1, 2, 3); Quat r = sample; NObject::RotationToQuat(rot, r); EXPECT_EQ(r, identity); } },
		{ "Object.QuatRotate() [U227]", [&] { Quat a = sample, b = sample, r = sample; NObject::QuatRotate(a, b, r); EXPECT_EQ(r, identity); } },
		{ "Object.QuatError() [U227]", [&] { Quat a = sample, b = identity; float r = 7.0f; NObject::QuatError(a, b, r); EXPECT_EQ(r, 0.0f); } },
		{ "Object.QuatGetAngle() [U227]", [&] { Quat a = sample; float r = 7.0f; NObject::QuatGetAngle(a, r); EXPECT_EQ(r, 0.0f); } },
		{ "Object.QuatGetAxis() [U227]", [&] { Quat a = sample; vec3T<float> r(1.0f); NObject::QuatGetAxis(a, r); EXPECT_EQ(r, vec3T<float>()); } },
		{ "Object.QuatToRotation() [U227]", [&] { Quat a = sample; Rotator r(1, 2, 3); NObject::QuatToRotation(a, r); EXPECT_EQ(r, Rotator()); } },
		{ "Object.QuatVRotate() [U227]", [&] { Quat a = sample; vec3T<float> v(1.0f), r(1.0f); NObject::QuatVRotate(a, v, r); EXPECT_EQ(r, vec3T<float>()); EXPECT_EQ(v, vec3T<float>(1.0f)); } },
		{ "Object.QuatToCoords() [U227]", [&] { Quat a = sample; Coords r = SampleCoords(); NObject::QuatToCoords(a, vec3T<float>(5.0f), r); EXPECT_EQ(r, unit); } },
		{ "Object.GetUnitCoords() [U227]", [&] { Coords r = SampleCoords(); NObject::GetUnitCoords(r); EXPECT_EQ(r, unit); } },
		{ "Object.TransformCoordsByNormal() [U227]", [&] { Coords c = SampleCoords(); vec3T<float> n(0.0f, 0.0f, 1.0f); Coords r = unit; NObject::TransformCoordsByNormal(c, n, r); EXPECT_EQ(r, SampleCoords()); } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Text);
		std::string line = std::string("Unimplemented: ") + c.Text;
		c.CallAndCheck();
		// The second call must return the same fixed value again without adding another log line.
		c.CallAndCheck();
		EXPECT_EQ(CountLogLines(line), 1);
	}
}
