/*
 * Builds and combines the 4x4 and 3x3 float matrices used for transforms, projections and views.
 * Storage is column by column and vectors stand on the right, so in a product the right-hand
 * matrix acts first. Builders start from a zeroed or identity matrix and set single elements, or
 * copy a literal whose printed rows are the matrix's columns. Both projection builders pass their
 * result through one helper that applies handedness and depth range. The 3x3 inverse is the
 * adjoint divided by the determinant.
 */
#include "Utils/Mat.h"

#include <cfloat>
#include <cmath>
#include <cstring>

mat4 mat4::null()
{
	mat4 m;
	// The default constructor leaves the elements unset, so they must be cleared before a builder
	// fills in just a few of them.
	std::memset(m.Matrix, 0, sizeof(m.Matrix));
	return m;
}

mat4 mat4::identity()
{
	mat4 m = null();
	m.Matrix[0] = 1.0f;
	m.Matrix[5] = 1.0f;
	m.Matrix[10] = 1.0f;
	m.Matrix[15] = 1.0f;
	return m;
}

mat4 mat4::fromValues(const float* values)
{
	mat4 m;
	// The source must hold 16 floats in column order; a row-ordered array would come out
	// transposed.
	std::memcpy(m.Matrix, values, sizeof(m.Matrix));
	return m;
}

mat4 mat4::transpose(const mat4& m)
{
	mat4 result;
	for (int row = 0; row < 4; row++)
		for (int column = 0; column < 4; column++)
			result(row, column) = m(column, row);
	return result;
}

mat4 mat4::translate(float x, float y, float z)
{
	mat4 m = identity();
	m.Matrix[12] = x;
	m.Matrix[13] = y;
	m.Matrix[14] = z;
	return m;
}

mat4 mat4::scale(float x, float y, float z)
{
	mat4 m = null();
	m.Matrix[0] = x;
	m.Matrix[5] = y;
	m.Matrix[10] = z;
	m.Matrix[15] = 1.0f;
	return m;
}

// The axis is used as given: callers pass a unit vector.
mat4 mat4::rotate(float angle, float x, float y, float z)
{
	// The angle is in radians. With the axis (0, 0, 1) and a quarter turn, c = 0 and s = 1, so the
	// first column is (0, 1, 0) and x turns onto y.
	float c = std::cos(angle);
	float s = std::sin(angle);
	float t = 1.0f - c;
	const float values[16] =
	{
		t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0.0f,
		t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0.0f,
		t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0.0f,
		0.0f, 0.0f, 0.0f, 1.0f
	};
	return fromValues(values);
}

mat4 mat4::quaternion(float x, float y, float z, float w)
{
	// Expects a unit quaternion, since the terms are not divided by its length. For z = w = 0.7071
	// the first column is (0, 1, 0), a quarter turn about z.
	const float values[16] =
	{
		1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y, 0.0f,
		2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x, 0.0f,
		2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f,
		0.0f, 0.0f, 0.0f, 1.0f
	};
	return fromValues(values);
}

mat4 mat4::swapYZ()
{
	// Maps (x, y, z) to (x, z, -y), so (1, 2, 3) becomes (1, 3, -2). This is a rotation, not a
	// plain exchange: applying it twice negates y and z.
	const float values[16] =
	{
		1.0f, 0.0f, 0.0f, 0.0f,
		0.0f, 0.0f, -1.0f, 0.0f,
		0.0f, 1.0f, 0.0f, 0.0f,
		0.0f, 0.0f, 0.0f, 1.0f
	};
	return fromValues(values);
}

mat4 mat4::mirror(const vec3& n)
{
	// Reflects through the plane that passes the origin with unit normal n. It turns a
	// right-handed basis into a left-handed one, so triangle winding flips.
	const float values[16] =
	{
		1.0f - 2.0f * n.x * n.x, -2.0f * n.x * n.y, -2.0f * n.x * n.z, 0.0f,
		-2.0f * n.y * n.x, 1.0f - 2.0f * n.y * n.y, -2.0f * n.y * n.z, 0.0f,
		-2.0f * n.z * n.x, -2.0f * n.z * n.y, 1.0f - 2.0f * n.z * n.z, 0.0f,
		0.0f, 0.0f, 0.0f, 1.0f
	};
	return fromValues(values);
}

// Applies the handedness and depth range choices shared by both projections.
static mat4 AdjustProjection(mat4 m, Handedness handedness, ClipZRange depthZeroToOne)
{
	if (handedness == LeftHanded)
	{
		mat4 flipZ = mat4::identity();
		flipZ.Matrix[10] = -1.0f;
		// Multiplied on the right, so view z is negated before the projection sees it.
		m = m * flipZ;
	}
	if (depthZeroToOne == ZeroPositiveW)
	{
		mat4 halfDepth = mat4::identity();
		halfDepth.Matrix[10] = 0.5f;
		halfDepth.Matrix[14] = 0.5f;
		// Multiplied on the left, so it acts on clip space: z becomes 0.5z + 0.5w, which takes -w
		// to 0 and leaves w at w.
		m = halfDepth * m;
	}
	return m;
}

mat4 mat4::perspective(Handedness handedness, ClipZRange depthZeroToOne, float fovY, float aspect, float near, float far)
{
	// fovY is the full vertical angle in degrees; dividing by 360 rather than 180 also halves it.
	// 90 gives a tangent of 1 and so g = 1.
	double f = std::tan(fovY * 3.14159265359 / 360.0);
	float g = float(1.0 / f);
	mat4 m = null();
	m.Matrix[0] = g / aspect;
	m.Matrix[5] = g;
	m.Matrix[10] = (far + near) / (near - far);
	m.Matrix[11] = -1.0f;
	m.Matrix[14] = 2.0f * far * near / (near - far);
	return AdjustProjection(m, handedness, depthZeroToOne);
}

mat4 mat4::frustum(Handedness handedness, ClipZRange depthZeroToOne, float left, float right, float bottom, float top, float near, float far)
{
	mat4 m = null();
	// The four edges are measured on the near plane, and unequal opposite edges shift the centre
	// through elements 8 and 9. Opposite edges must differ, as must near and far.
	m.Matrix[0] = 2.0f * near / (right - left);
	m.Matrix[5] = 2.0f * near / (top - bottom);
	m.Matrix[8] = (right + left) / (right - left);
	m.Matrix[9] = (top + bottom) / (top - bottom);
	m.Matrix[10] = -(far + near) / (far - near);
	m.Matrix[11] = -1.0f;
	m.Matrix[14] = -2.0f * far * near / (far - near);
	return AdjustProjection(m, handedness, depthZeroToOne);
}

FovPerspective PerspectiveFromFov(float fovDegrees, float fx, float fy, ClipZRange depthRange)
{
	FovPerspective p;
	float halfAngle = fovDegrees * 0.017453292f * 0.5f;
	p.TanHalfFov = float(std::tan(double(halfAngle)));
	p.Aspect = fx != 0.0f ? fy / fx : 1.0f;
	float t = p.TanHalfFov;
	// With the near plane at 1, the tangents are themselves the window edges: 90 degrees over 1920
	// by 1080 gives 1 across and 0.5625 up.
	p.Projection = mat4::frustum(LeftHanded, depthRange, -t, t, -p.Aspect * t, p.Aspect * t, 1.0f, 32768.0f);
	return p;
}

mat4 mat4::lookAt(const vec3& eye, const vec3& center, const vec3& up)
{
	vec3 f = normalize(center - eye);
	vec3 u = normalize(up);
	vec3 s = cross(f, u);
	vec3 v = cross(s, f);

	mat4 rotation = null();
	rotation.Matrix[0] = s.x;
	rotation.Matrix[4] = s.y;
	rotation.Matrix[8] = s.z;
	rotation.Matrix[1] = v.x;
	rotation.Matrix[5] = v.y;
	rotation.Matrix[9] = v.z;
	rotation.Matrix[2] = -f.x;
	rotation.Matrix[6] = -f.y;
	rotation.Matrix[10] = -f.z;
	rotation.Matrix[15] = 1.0f;
	// The rows are side, up and backward, so the view looks down negative z. The translation acts
	// first, bringing the eye to the origin before the turn.
	return rotation * translate(-eye.x, -eye.y, -eye.z);
}

mat4 mat4::operator*(const mat4& b) const
{
	mat4 result;
	for (int column = 0; column < 4; column++)
	{
		for (int row = 0; row < 4; row++)
		{
			result(row, column) = (*this)(row, 0) * b(0, column) + (*this)(row, 1) * b(1, column) +
				(*this)(row, 2) * b(2, column) + (*this)(row, 3) * b(3, column);
		}
	}
	return result;
}

mat3::mat3(const mat4& m)
{
	for (int column = 0; column < 3; column++)
		for (int row = 0; row < 3; row++)
			(*this)(row, column) = m(row, column);
}

mat3 mat3::null()
{
	mat3 m;
	std::memset(m.Matrix, 0, sizeof(m.Matrix));
	return m;
}

mat3 mat3::identity()
{
	mat3 m = null();
	m.Matrix[0] = 1.0f;
	m.Matrix[4] = 1.0f;
	m.Matrix[8] = 1.0f;
	return m;
}

mat3 mat3::fromValues(const float* values)
{
	mat3 m;
	std::memcpy(m.Matrix, values, sizeof(m.Matrix));
	return m;
}

mat3 mat3::transpose(const mat3& m)
{
	mat3 result;
	for (int row = 0; row < 3; row++)
		for (int column = 0; column < 3; column++)
			result(row, column) = m(column, row);
	return result;
}

float mat3::determinant() const
{
	const mat3& m = *this;
	return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
		m(1, 0) * (m(0, 1) * m(2, 2) - m(0, 2) * m(2, 1)) +
		m(2, 0) * (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1));
}

mat3 mat3::adjoint() const
{
	const mat3& m = *this;
	mat3 result;
	// Element (r, c) of the adjoint is the cofactor of element (c, r).
	for (int row = 0; row < 3; row++)
	{
		for (int column = 0; column < 3; column++)
		{
			int r0 = (column + 1) % 3, r1 = (column + 2) % 3;
			int c0 = (row + 1) % 3, c1 = (row + 2) % 3;
			// The cyclic indices carry the cofactor's sign, so no separate sign is needed. Row 0,
			// column 1 gives m(2, 1) * m(0, 2) - m(2, 2) * m(0, 1).
			result(row, column) = m(r0, c0) * m(r1, c1) - m(r0, c1) * m(r1, c0);
		}
	}
	return result;
}

mat3 mat3::inverse(const mat3& m)
{
	double d = m.determinant();
	// The limit is absolute, so a very small scale counts as singular too: 1e-6 on each axis has
	// determinant 1e-18 and yields zeros.
	if (std::fabs(d) < 1e-15)
		return null();
	mat3 result = m.adjoint();
	double invD = 1.0 / d;
	for (float& value : result.Matrix)
		value = float(value * invD);
	return result;
}

mat3 mat3::operator*(const mat3& b) const
{
	mat3 result;
	for (int row = 0; row < 3; row++)
		for (int column = 0; column < 3; column++)
			result(row, column) = (*this)(row, 0) * b(0, column) + (*this)(row, 1) * b(1, column) + (*this)(row, 2) * b(2, column);
	return result;
}

vec3 mat3::operator*(const vec3& v) const
{
	const mat3& m = *this;
	return
	{
		m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z,
		m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
		m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z
	};
}
