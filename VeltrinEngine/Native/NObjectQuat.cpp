/*
 * Does the quaternion and coordinate-frame arithmetic of Unreal 227 scripts and binds it to their
 * native functions. The implemented compound assignments store the new value in the first operand
 * and then copy it to the result, so the script variable and the value of the expression agree.
 * Frame operations are built on ToLocalCoords, with rotators first turned into single-axis frames.
 * RegisterQuatAndCoordsFunctions has to run before scripts can reach these handlers by name or
 * index, and it binds nothing for other games.
 */
#include "Native/NObject.h"

#include "Utils/Exception.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"
#include "VM/ScriptMath.h"

#include <cmath>

namespace
{
	// The sine and cosine of a rotator component: its low 16 bits are the angle in 65536ths of a turn.
	void RotatorAngle(int32_t component, float& sine, float& cosine)
	{
		// A component of 16384 is a quarter turn, giving sine 1 and cosine about 0; 81920 has the
		// same low 16 bits and so gives the same pair.
		float angle = RotatorComponentAngle(component);
		sine = std::sin(angle);
		cosine = std::cos(angle);
	}

	Coords AxesFrame(const vec3T<float>& x, const vec3T<float>& y, const vec3T<float>& z)
	{
		// The origin stays at its default, so the frames built here differ in their axes alone.
		return { vec3T<float>(), x, y, z };
	}

	// W comes last in the constructor: no vector part and W of 1 is the rotation that turns
	// nothing.
	const quaternionT<float> IdentityQuat(0.0f, 0.0f, 0.0f, 1.0f);
}

void NObject::Add_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result)
{
	result = a + b;
}

void NObject::Subtract_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result)
{
	result = a - b;
}

void NObject::AddEqual_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result)
{
	// a is updated first and then copied, so both outputs hold the same sum.
	a = a + b;
	result = a;
}

void NObject::SubtractEqual_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result)
{
	a = a - b;
	result = a;
}

void NObject::Multiply_QuatFloat(quaternionT<float>& a, float f, quaternionT<float>& result)
{
	result = a * f;
}

void NObject::Multiply_FloatQuat(float f, quaternionT<float>& a, quaternionT<float>& result)
{
	// Scaling works on each component, so the operand order does not matter and the same product
	// serves both forms.
	result = a * f;
}

void NObject::MultiplyEqual_QuatFloat(quaternionT<float>& a, float f, quaternionT<float>& result)
{
	a = a * f;
	result = a;
}

void NObject::DivideEqual_QuatFloat(quaternionT<float>& a, float f, quaternionT<float>& result)
{
	a = a / f;
	result = a;
}

void NObject::Multiply_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, quaternionT<float>& result)
{
	// Quaternion products do not commute: swapping a and b would apply the two rotations in the
	// other order.
	result = a * b;
}

void NObject::Complement_PreQuat(quaternionT<float> a, quaternionT<float>& result)
{
	// The conjugate negates X, Y and Z and keeps W. It undoes the rotation for a unit quaternion;
	// for another length it is not the inverse, as nothing is divided by the squared length.
	result = conjugate(a);
}

void NObject::Dot_QuatQuat(quaternionT<float>& a, quaternionT<float>& b, float& result)
{
	result = dot(a, b);
}

void NObject::QuatSizeSquared(quaternionT<float>& a, float& result)
{
	// The sum of the four squares, without a square root: (1, 2, 2, 4) gives 25, where QuatSize
	// gives 5.
	result = lengthSquared(a);
}

void NObject::QuatSize(quaternionT<float>& a, float& result)
{
	result = length(a);
}

void NObject::QuatGetVect(quaternionT<float>& a, vec3T<float>& result)
{
	// W is dropped and the rest scaled to length 1, so (0, 0, 0.5, W) gives (0, 0, 1) whatever W
	// is.
	result = normalize(vec3T<float>(a.X, a.Y, a.Z));
}

void NObject::QuatFromAxisAndAngle(const vec3T<float>& axis, float angle, quaternionT<float>& result)
{
	// The axis is scaled by its own length, so any length works; a zero axis gives NaN, as scripts expect.
	float axisLength = length(axis);
	// A rotation quaternion carries the sine and cosine of half its angle, here in radians. Axis
	// (0, 0, 2) with angle pi has a half angle of pi/2, so s is 1, c about 0, and the quaternion
	// is (0, 0, 2 * 1 / 2, 0) = (0, 0, 1, 0).
	float halfAngle = angle * 0.5f;
	float s = std::sin(halfAngle);
	float c = std::cos(halfAngle);
	quaternionT<float> q(axis.x * s / axisLength, axis.y * s / axisLength, s * axis.z / axisLength, c);
	// The squares of sine and cosine already add up to 1, so this takes out rounding only.
	result = normalize(q);
}

void NObject::QuatSlerp(quaternionT<float>& a, quaternionT<float>& b, float t, std::optional<bool> relative, quaternionT<float>& result)
{
	// With relative set, the blend starts from b * conjugate(a), which for unit quaternions is the
	// rotation leading from a to b, instead of from a itself. The end is b in both cases.
	quaternionT<float> from = relative.value_or(false) ? normalize(b * conjugate(a)) : a;
	quaternionT<float> to = b;

	// Blend the shorter way round.
	float cosine = dot(from, to);
	// A quaternion and its negative describe the same rotation. Both the cosine and the end must
	// change sign together: a dot product of -0.8 becomes 0.8, and the weights below then apply to
	// the negated end.
	if (cosine < 0.0f)
	{
		cosine = -cosine;
		to = -to;
	}

	float scaleFrom;
	float scaleTo;
	// A cosine below about 0.999, an angle over roughly 2.6 degrees, takes the spherical blend.
	// Since the cosine is no longer negative, acos stays within its domain even for inputs that
	// are not of unit length. A NaN fails this test and goes to the straight blend.
	if (1.0f - cosine > 0.001f)
	{
		// Cosine 0.5 gives a theta of 60 degrees and k = 1 / 0.866 = 1.155. Halfway, at t = 0.5,
		// both weights are sin(30 degrees) * 1.155 = 0.577; they add up to more than 1 because the
		// path follows the arc and not the chord.
		float theta = float(std::acos(double(cosine)));
		float k = float(1.0 / std::sin(double(theta)));
		scaleFrom = float(std::sin(double((1.0f - t) * theta)) * double(k));
		scaleTo = float(double(k) * std::sin(double(t * theta)));
	}
	else
	{
		// Nearly the same rotation: a straight blend avoids dividing by a vanishing sine.
		scaleFrom = 1.0f - t;
		scaleTo = t;
	}

	// The sum is not normalised, and t is not clamped: 0 gives the start, 1 gives the end,
	// possibly negated, and values outside that range carry on past them. For unit inputs the
	// straight blend shortens the result by less than 0.0003.
	result = quaternionT<float>(
		scaleTo * to.X + scaleFrom * from.X,
		scaleTo * to.Y + scaleFrom * from.Y,
		scaleTo * to.Z + scaleFrom * from.Z,
		scaleTo * to.W + scaleFrom * from.W);
}

void NObject::MakeQuat(float x, float y, float z, float w, quaternionT<float>& result)
{
	result = quaternionT<float>(x, y, z, w);
}

void NObject::Multiply_CoordsCoords(Coords& a, Coords& b, Coords& result)
{
	// The order of the arguments counts, as frame transforms do not commute.
	result = ToLocalCoords(a, b);
}

void NObject::DivideEqual_CoordsRotator(Coords& c, Rotator& r, Coords& result)
{
	// Undo yaw, pitch and roll in turn: the inverse single-axis frames, chained.
	float sp, cp, sy, cy, sr, cr;
	RotatorAngle(r.Pitch, sp, cp);
	RotatorAngle(r.Yaw, sy, cy);
	RotatorAngle(r.Roll, sr, cr);
	// For a yaw of 16384, sy is 1 and cy about 0, so the X axis becomes (0, 1, 0), the Y axis (-1,
	// 0, 0), and Z stays.
	Coords inverseYaw = AxesFrame({ cy, sy, 0.0f }, { -sy, cy, 0.0f }, { 0.0f, 0.0f, 1.0f });
	Coords inversePitch = AxesFrame({ cp, 0.0f, sp }, { 0.0f, 1.0f, 0.0f }, { -sp, 0.0f, cp });
	Coords inverseRoll = AxesFrame({ 1.0f, 0.0f, 0.0f }, { 0.0f, cr, sr }, { 0.0f, -sr, cr });
	// The chain has to keep the order yaw, pitch, roll; another order gives a different frame as
	// soon as two of the angles are not zero.
	Coords inverse = ToLocalCoords(ToLocalCoords(inverseYaw, inversePitch), inverseRoll);
	// c is both input and output, so the inverse is complete before c is replaced.
	c = ToLocalCoords(c, inverse);
	result = c;
}

void NObject::MultiplyEqual_CoordsRotator(Coords&, Rotator&, Coords&)
{
	Exception::Throw("Object.MultiplyEqual_CoordsRotator [U227]");
}

void NObject::MultiplyEqual_CoordsCoords(Coords&, Coords&, Coords&)
{
	Exception::Throw("Object.MultiplyEqual_CoordsCoords [U227]");
}

void NObject::MultiplyEqual_VectorCoords(vec3T<float>&, Coords&, vec3T<float>&)
{
	Exception::Throw("Object.MultiplyEqual_VectorCoords [U227]");
}

void NObject::AlignQuatWith(quaternionT<float>&, quaternionT<float>&, quaternionT<float>& result)
{
	LogUnimplemented("Object.AlignQuatWith() [U227]");
	result = IdentityQuat;
}

void NObject::CoordsToQuat(Coords&, quaternionT<float>& result)
{
	LogUnimplemented("Object.CoordsToQuat() [U227]");
	result = IdentityQuat;
}

void NObject::RotationToQuat(Rotator&, quaternionT<float>& result)
{
	LogUnimplemented("Object.RotationToQuat() [U227]");
	result = IdentityQuat;
}

void NObject::QuatRotate(quaternionT<float>&, quaternionT<float>&, quaternionT<float>& result)
{
	LogUnimplemented("Object.QuatRotate() [U227]");
	result = IdentityQuat;
}

void NObject::QuatError(quaternionT<float>&, quaternionT<float>&, float& result)
{
	LogUnimplemented("Object.QuatError() [U227]");
	result = 0.0f;
}

void NObject::QuatGetAngle(quaternionT<float>&, float& result)
{
	LogUnimplemented("Object.QuatGetAngle() [U227]");
	result = 0.0f;
}

void NObject::QuatGetAxis(quaternionT<float>&, vec3T<float>& result)
{
	LogUnimplemented("Object.QuatGetAxis() [U227]");
	result = vec3T<float>();
}

void NObject::QuatToRotation(quaternionT<float>&, Rotator& result)
{
	LogUnimplemented("Object.QuatToRotation() [U227]");
	result = Rotator();
}

void NObject::QuatVRotate(quaternionT<float>&, vec3T<float>&, vec3T<float>& result)
{
	LogUnimplemented("Object.QuatVRotate() [U227]");
	result = vec3T<float>();
}

void NObject::QuatToCoords(quaternionT<float>&, std::optional<vec3T<float>>, Coords& result)
{
	LogUnimplemented("Object.QuatToCoords() [U227]");
	result = Coords::Unit();
}

void NObject::GetUnitCoords(Coords& result)
{
	LogUnimplemented("Object.GetUnitCoords() [U227]");
	result = Coords::Unit();
}

void NObject::TransformCoordsByNormal(Coords& c, vec3T<float>&, Coords& result)
{
	LogUnimplemented("Object.TransformCoordsByNormal() [U227]");
	result = c;
}

void NObject::RegisterQuatAndCoordsFunctions(const ObjectNativeConditions& game)
{
	// Only the Unreal 227 builds have the script structs' natives.
	if (!game.Unreal227)
		return;

	const std::string object = "Object";
	// The digit in each binder's name is the handler's parameter count, with the result included:
	// two operands and a result use the one ending in 3. The last argument is the native index,
	// which has to stay paired with its name.
	RegisterVMNativeFunc_3(object, "Add_QuatQuat", &NObject::Add_QuatQuat, 613);
	RegisterVMNativeFunc_3(object, "AddEqual_QuatQuat", &NObject::AddEqual_QuatQuat, 615);
	RegisterVMNativeFunc_3(object, "AlignQuatWith", &NObject::AlignQuatWith, 634);
	RegisterVMNativeFunc_3(object, "Multiply_QuatQuat", &NObject::Multiply_QuatQuat, 612);
	RegisterVMNativeFunc_3(object, "QuatRotate", &NObject::QuatRotate, 629);
	RegisterVMNativeFunc_3(object, "Subtract_QuatQuat", &NObject::Subtract_QuatQuat, 614);
	RegisterVMNativeFunc_3(object, "SubtractEqual_QuatQuat", &NObject::SubtractEqual_QuatQuat, 616);
	RegisterVMNativeFunc_3(object, "DivideEqual_QuatFloat", &NObject::DivideEqual_QuatFloat, 618);
	RegisterVMNativeFunc_3(object, "MultiplyEqual_QuatFloat", &NObject::MultiplyEqual_QuatFloat, 617);
	RegisterVMNativeFunc_3(object, "Multiply_QuatFloat", &NObject::Multiply_QuatFloat, 610);
	RegisterVMNativeFunc_3(object, "Multiply_FloatQuat", &NObject::Multiply_FloatQuat, 611);
	RegisterVMNativeFunc_2(object, "Complement_PreQuat", &NObject::Complement_PreQuat, 619);
	RegisterVMNativeFunc_3(object, "Dot_QuatQuat", &NObject::Dot_QuatQuat, 622);
	RegisterVMNativeFunc_3(object, "QuatError", &NObject::QuatError, 633);
	RegisterVMNativeFunc_2(object, "QuatGetAngle", &NObject::QuatGetAngle, 627);
	RegisterVMNativeFunc_2(object, "QuatSizeSquared", &NObject::QuatSizeSquared, 624);
	RegisterVMNativeFunc_2(object, "QuatSize", &NObject::QuatSize, 625);
	RegisterVMNativeFunc_2(object, "QuatGetAxis", &NObject::QuatGetAxis, 628);
	RegisterVMNativeFunc_2(object, "QuatGetVect", &NObject::QuatGetVect, 623);
	RegisterVMNativeFunc_3(object, "QuatVRotate", &NObject::QuatVRotate, 630);
	RegisterVMNativeFunc_5(object, "QuatSlerp", &NObject::QuatSlerp, 631);
	RegisterVMNativeFunc_3(object, "QuatToCoords", &NObject::QuatToCoords, 621);
	RegisterVMNativeFunc_2(object, "QuatToRotation", &NObject::QuatToRotation, 605);
	RegisterVMNativeFunc_2(object, "RotationToQuat", &NObject::RotationToQuat, 604);
	RegisterVMNativeFunc_2(object, "CoordsToQuat", &NObject::CoordsToQuat, 620);
	RegisterVMNativeFunc_3(object, "QuatFromAxisAndAngle", &NObject::QuatFromAxisAndAngle, 632);
	// The last builds renamed Quad to MakeQuat; it kept its index.
	RegisterVMNativeFunc_5(object, game.Unreal227k ? "MakeQuat" : "Quad", &NObject::MakeQuat, 606);

	RegisterVMNativeFunc_3(object, "MultiplyEqual_CoordsCoords", &NObject::MultiplyEqual_CoordsCoords, 331);
	RegisterVMNativeFunc_3(object, "Multiply_CoordsCoords", &NObject::Multiply_CoordsCoords, 330);
	RegisterVMNativeFunc_3(object, "DivideEqual_CoordsRotator", &NObject::DivideEqual_CoordsRotator, 333);
	RegisterVMNativeFunc_3(object, "MultiplyEqual_CoordsRotator", &NObject::MultiplyEqual_CoordsRotator, 332);
	RegisterVMNativeFunc_3(object, "MultiplyEqual_VectorCoords", &NObject::MultiplyEqual_VectorCoords, 334);
	RegisterVMNativeFunc_1(object, "GetUnitCoords", &NObject::GetUnitCoords, 335);
	RegisterVMNativeFunc_3(object, "TransformCoordsByNormal", &NObject::TransformCoordsByNormal, 337);
}
