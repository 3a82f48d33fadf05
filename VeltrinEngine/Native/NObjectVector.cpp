/*
 * Implements the vector and rotator operators and functions of script class Object. Operands come
 * in as parameters and answers go out through references; the compound forms also store the answer
 * in their first operand. Rotators are integer triples: their sums use the wrapping helpers, while
 * products and quotients go through float and back. The axis functions and the two rotation
 * operators share one path, in which RotatorMatrix lays out the axes as rows and
 * InverseRotatorMatrix inverts that matrix. No state is kept here, but RotRand advances the C
 * library's generator.
 */
#include "Native/NObject.h"

#include "VM/ScriptMath.h"
#include "Utils/NativeRandom.h"
#include "Utils/Exception.h"
#include "Utils/Mat.h"
#include "VM/ScriptMath.h"

#include <cmath>
#include <cstdlib>

namespace
{
	constexpr float NearZeroLength = 1.1920928955078125e-7f; // 2^-23

	// The matrix whose rows are the axes of a rotator.
	mat3 RotatorMatrix(const Rotator& r)
	{
		RotatorAxes axes = GetRotatorAxes(r);
		const vec3* rows[3] = { &axes.X, &axes.Y, &axes.Z };
		mat3 m;
		for (int row = 0; row < 3; row++)
			for (int column = 0; column < 3; column++)
				m(row, column) = (*rows[row])[column];
		return m;
	}

	// The inverse of a rotator's matrix by its adjugate and one single-precision reciprocal of its
	// determinant (a rotation's determinant is about 1, never near zero).
	mat3 InverseRotatorMatrix(const Rotator& r)
	{
		mat3 m = RotatorMatrix(r);
		float inverseDeterminant = 1.0f / m.determinant();
		mat3 inverse = m.adjoint();
		// Multiplying by one rounded reciprocal can differ in the last bit from dividing each
		// element by the determinant, so the two are not interchangeable where results must stay
		// identical.
		for (float& value : inverse.Matrix)
			value *= inverseDeterminant;
		return inverse;
	}

	vec3 Row(const mat3& m, int row)
	{
		return { m(row, 0), m(row, 1), m(row, 2) };
	}

	// Each component is converted to float first, which is exact only up to 2^24: 16777217 becomes
	// 16777216 before it is scaled. The result is not reduced to one turn.
	Rotator ScaleRotator(const Rotator& r, float f)
	{
		return { TruncateToScriptInt(float(r.Pitch) * f), TruncateToScriptInt(float(r.Yaw) * f), TruncateToScriptInt(float(r.Roll) * f) };
	}

	// Divides directly instead of scaling by 1/f, which would round twice and could end at a
	// different integer. With f at zero the quotient is infinite or NaN, and TruncateToScriptInt
	// decides what integer comes out.
	Rotator DivideRotator(const Rotator& r, float f)
	{
		return { TruncateToScriptInt(float(r.Pitch) / f), TruncateToScriptInt(float(r.Yaw) / f), TruncateToScriptInt(float(r.Roll) / f) };
	}

	// One component of a random rotator from the C library's generator: 0 .. 65535.
	int32_t RandomRotatorComponent()
	{
		// The product needs 64 bits: a draw of 65536 already gives 4294901760, which does not fit
		// in int32_t. Only a draw of 2147483647 yields 65535; a draw of 1073741824 yields 32767.
		return int32_t(int64_t(std::rand()) * 65535 / 2147483647);
	}
}

// Vectors

void NObject::Add_VectorVector(const vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result)
{
	result = a + b;
}

void NObject::Subtract_VectorVector(const vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result)
{
	result = a - b;
}

void NObject::Multiply_VectorVector(const vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result)
{
	result = a * b;
}

void NObject::Multiply_VectorFloat(const vec3T<float>& a, float f, vec3T<float>& result)
{
	result = a * f;
}

void NObject::Multiply_FloatVector(float f, const vec3T<float>& a, vec3T<float>& result)
{
	result = a * f;
}

void NObject::Divide_VectorFloat(const vec3T<float>& a, float f, vec3T<float>& result)
{
	result = a / f;
}

void NObject::Subtract_PreVector(const vec3T<float>& a, vec3T<float>& result)
{
	// 0 - x rather than -x, so that a zero component comes out as +0.0.
	result = vec3(0.0f, 0.0f, 0.0f) - a;
}

void NObject::AddEqual_VectorVector(vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result)
{
	// The sum is complete before a is overwritten, so b may be the same variable. The copy in
	// result is the value of the whole expression; the other compound operators below follow the
	// same pattern.
	a = a + b;
	result = a;
}

void NObject::SubtractEqual_VectorVector(vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result)
{
	a = a - b;
	result = a;
}

void NObject::MultiplyEqual_VectorVector(vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result)
{
	a = a * b;
	result = a;
}

void NObject::MultiplyEqual_VectorFloat(vec3T<float>& a, float f, vec3T<float>& result)
{
	a = a * f;
	result = a;
}

void NObject::DivideEqual_VectorFloat(vec3T<float>& a, float f, vec3T<float>& result)
{
	a = a / f;
	result = a;
}

void NObject::Dot_VectorVector(const vec3T<float>& a, const vec3T<float>& b, float& result)
{
	result = dot(a, b);
}

void NObject::Cross_VectorVector(const vec3T<float>& a, const vec3T<float>& b, vec3T<float>& result)
{
	result = cross(a, b);
}

void NObject::EqualEqual_VectorVector(const vec3T<float>& a, const vec3T<float>& b, BitfieldBool& result)
{
	result = a == b;
}

void NObject::NotEqual_VectorVector(const vec3T<float>& a, const vec3T<float>& b, BitfieldBool& result)
{
	// Negates the == test instead of comparing again, so the answer is the exact opposite of
	// EqualEqual_VectorVector.
	result = !(a == b);
}

void NObject::VSize(const vec3T<float>& a, float& result)
{
	result = std::sqrt(dot(a, a));
}

void NObject::VSizeSq(const vec3T<float>& a, float& result)
{
	result = dot(a, a);
}

void NObject::VSize2D(const vec3T<float>& a, float& result)
{
	// Z is left out: (3, 4, 12) gives 5 here, while VSize gives 13.
	result = std::sqrt(a.x * a.x + a.y * a.y);
}

void NObject::VSize2DSq(const vec3T<float>& a, float& result)
{
	// Saves the square root, so compare it with a squared distance: (3, 4, 12) gives 25.
	result = a.x * a.x + a.y * a.y;
}

void NObject::Normal(const vec3T<float>& a, vec3T<float>& result)
{
	result = normalize(a);
}

void NObject::Normal2D(const vec3T<float>& a, vec3T<float>& result)
{
	// Only X and Y are normalised; Z passes through.
	float length = std::sqrt(a.x * a.x + a.y * a.y);
	// Keeps a zero or tiny length out of the division. (3, 4, 7) becomes (0.6, 0.8, 7), while (0,
	// 0, 7) stays (0, 0, 7). A NaN length fails the test as well and takes the second branch.
	if (length > NearZeroLength)
		result = vec3(a.x / length, a.y / length, a.z);
	else
		result = vec3(0.0f, 0.0f, a.z);
}

void NObject::MirrorVectorByNormal(const vec3T<float>& v, const vec3T<float>& n, vec3T<float>& result)
{
	// Expects n to have unit length. For v = (1, 0, -1) and n = (0, 0, 1) the dot product is -1,
	// so 2n is added and the result is (1, 0, 1). A longer n would overshoot the mirror image.
	result = v - n * (2.0f * dot(v, n));
}

void NObject::Invert(vec3T<float>& x, vec3T<float>& y, vec3T<float>& z)
{
	// The three vectors are the columns of the matrix that is inverted.
	mat3 m;
	const vec3* columns[3] = { &x, &y, &z };
	for (int column = 0; column < 3; column++)
		for (int row = 0; row < 3; row++)
			m(row, column) = (*columns[column])[row];
	// The inputs have been copied into m by now, so the same three variables can take the columns
	// of the inverse. Axes (2, 0, 0), (0, 4, 0), (0, 0, 1) become (0.5, 0, 0), (0, 0.25, 0), (0,
	// 0, 1).
	mat3 inverse = mat3::inverse(m);
	vec3* outputs[3] = { &x, &y, &z };
	for (int column = 0; column < 3; column++)
		*outputs[column] = vec3(inverse(0, column), inverse(1, column), inverse(2, column));
}

void NObject::VRand(vec3T<float>& result)
{
	// A point of the cube [-1, 1)^3 outside the unit ball, scaled to unit length.
	vec3 v;
	float sizeSquared;
	do
	{
		// The draws go Z, Y, X. Another order would turn the same random sequence into different
		// vectors.
		RandRange(nullptr, -1.0f, 1.0f, v.z);
		RandRange(nullptr, -1.0f, 1.0f, v.y);
		RandRange(nullptr, -1.0f, 1.0f, v.x);
		sizeSquared = dot(v, v);
	} while (sizeSquared < 1.0f);
	result = normalize(v);
}

// Rotators

void NObject::Add_RotatorRotator(const Rotator& a, const Rotator& b, Rotator& result)
{
	result = { WrapAdd(a.Pitch, b.Pitch), WrapAdd(a.Yaw, b.Yaw), WrapAdd(a.Roll, b.Roll) };
}

void NObject::Subtract_RotatorRotator(const Rotator& a, const Rotator& b, Rotator& result)
{
	result = { WrapSubtract(a.Pitch, b.Pitch), WrapSubtract(a.Yaw, b.Yaw), WrapSubtract(a.Roll, b.Roll) };
}

void NObject::AddEqual_RotatorRotator(Rotator& a, const Rotator& b, Rotator& result)
{
	// Passing a as operand and as result works because all three sums are computed before the
	// assignment writes any component.
	Add_RotatorRotator(a, b, a);
	result = a;
}

void NObject::SubtractEqual_RotatorRotator(Rotator& a, const Rotator& b, Rotator& result)
{
	Subtract_RotatorRotator(a, b, a);
	result = a;
}

void NObject::Multiply_RotatorFloat(const Rotator& a, float f, Rotator& result)
{
	result = ScaleRotator(a, f);
}

void NObject::Multiply_FloatRotator(float f, const Rotator& a, Rotator& result)
{
	result = ScaleRotator(a, f);
}

void NObject::Divide_RotatorFloat(const Rotator& a, float f, Rotator& result)
{
	result = DivideRotator(a, f);
}

void NObject::MultiplyEqual_RotatorFloat(Rotator& a, float f, Rotator& result)
{
	a = ScaleRotator(a, f);
	result = a;
}

void NObject::DivideEqual_RotatorFloat(Rotator& a, float f, Rotator& result)
{
	a = DivideRotator(a, f);
	result = a;
}

void NObject::EqualEqual_RotatorRotator(const Rotator& a, const Rotator& b, BitfieldBool& result)
{
	result = a == b;
}

void NObject::NotEqual_RotatorRotator(const Rotator& a, const Rotator& b, BitfieldBool& result)
{
	result = a != b;
}

void NObject::Normalize(const Rotator& r, Rotator& result)
{
	// Keeps the low 16 bits of each component and reads them as signed, which gives -32768 ..
	// 32767: 65535 becomes -1, 49152 becomes -16384 and 65536 becomes 0.
	result = { int16_t(uint16_t(uint32_t(r.Pitch))), int16_t(uint16_t(uint32_t(r.Yaw))), int16_t(uint16_t(uint32_t(r.Roll))) };
}

void NObject::RotRand(std::optional<bool> roll, Rotator& result)
{
	Rotator r;
	r.Yaw = RandomRotatorComponent();
	r.Pitch = RandomRotatorComponent();
	// Roll is drawn last and only on request, so a call without the flag takes two numbers from
	// the generator and a call with it takes three.
	r.Roll = roll.value_or(false) ? RandomRotatorComponent() : 0;
	result = r;
}

void NObject::OrthoRotation(const vec3T<float>&, const vec3T<float>&, const vec3T<float>&, Rotator&)
{
	Exception::Throw("Object.OrthoRotation");
}

// Axes

void NObject::GetAxes(const Rotator& r, vec3T<float>& x, vec3T<float>& y, vec3T<float>& z)
{
	mat3 m = RotatorMatrix(r);
	x = Row(m, 0);
	y = Row(m, 1);
	z = Row(m, 2);
}

void NObject::GetUnAxes(const Rotator& r, vec3T<float>& x, vec3T<float>& y, vec3T<float>& z)
{
	// The inverse of a rotation is its transpose up to rounding, so x receives the X components of
	// the three axes, y their Y components and z their Z components.
	mat3 inverse = InverseRotatorMatrix(r);
	x = Row(inverse, 0);
	y = Row(inverse, 1);
	z = Row(inverse, 2);
}

void NObject::GreaterGreater_VectorRotator(const vec3T<float>& v, const Rotator& r, vec3T<float>& result)
{
	// Turns v from the rotator's own frame into the outer one: (1, 0, 0) comes out as the
	// rotator's X axis, up to rounding.
	result = InverseRotatorMatrix(r) * v;
}

void NObject::LessLess_VectorRotator(const vec3T<float>& v, const Rotator& r, vec3T<float>& result)
{
	mat3 m = RotatorMatrix(r);
	// The rows of m are the axes, so each component of the result is the dot product of v with one
	// axis. This undoes GreaterGreater_VectorRotator for the same rotator, up to rounding.
	result = m * v;
}
