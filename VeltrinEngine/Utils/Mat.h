#pragma once

#include "Utils/Vec.h"

// Column-major float matrices applied to column vectors: element (row r, column c) is Matrix[c * N + r],
// so the translation of a mat4 sits in Matrix[12..14].

// Which way the view space z axis points in a projection: left-handed input has its z negated.
enum Handedness
{
	LeftHanded = 0,
	RightHanded = 1
};

// Clip-space depth range produced by a projection.
enum ClipZRange
{
	NegativePositiveW = 0, // -w .. w (OpenGL)
	ZeroPositiveW = 1      // 0 .. w (Vulkan)
};

struct mat4
{
	float Matrix[16];

	mat4() = default;
	mat4(const mat4&) = default;
	mat4& operator=(const mat4&) = default;

	static mat4 null();
	static mat4 identity();
	static mat4 fromValues(const float* values);
	static mat4 transpose(const mat4& m);
	static mat4 translate(float x, float y, float z);
	static mat4 scale(float x, float y, float z);
	static mat4 rotate(float angle, float x, float y, float z);
	static mat4 quaternion(float x, float y, float z, float w);
	static mat4 swapYZ();
	static mat4 mirror(const vec3& normal);
	static mat4 perspective(Handedness handedness, ClipZRange depthZeroToOne, float fovY, float aspect, float near, float far);
	static mat4 frustum(Handedness handedness, ClipZRange depthZeroToOne, float left, float right, float bottom, float top, float near, float far);
	static mat4 lookAt(const vec3& eye, const vec3& center, const vec3& up);

	float& operator()(int row, int column) { return Matrix[column * 4 + row]; }
	float operator()(int row, int column) const { return Matrix[column * 4 + row]; }
	float& operator[](int i) { return Matrix[i]; }
	float operator[](int i) const { return Matrix[i]; }

	mat4 operator*(const mat4& b) const;
	// Inline: the scene walk transforms every corner it meets with it.
	vec4 operator*(const vec4& v) const
	{
		const mat4& m = *this;
		return { m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z + m(0, 3) * v.w, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z + m(1, 3) * v.w,
			m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z + m(2, 3) * v.w, m(3, 0) * v.x + m(3, 1) * v.y + m(3, 2) * v.z + m(3, 3) * v.w };
	}
};

// The perspective of a view whose horizontal field of view is fovDegrees over a viewport of fx by fy pixels,
// the one projection of the scene view, the canvas frames and both render devices. The half angle is taken
// in single precision and its tangent in double; near plane 1, far plane 32768, view z forward. The devices
// differ only in the clip depth range they ask for.
struct FovPerspective
{
	float TanHalfFov = 1.0f; // the horizontal extent at depth 1
	float Aspect = 1.0f;     // fy / fx, 1 for a viewport without width
	mat4 Projection;
};
FovPerspective PerspectiveFromFov(float fovDegrees, float fx, float fy, ClipZRange depthRange);

struct mat3
{
	float Matrix[9];

	mat3() = default;
	mat3(const mat3&) = default;
	mat3& operator=(const mat3&) = default;
	explicit mat3(const mat4& m); // the upper-left 3x3 block

	static mat3 null();
	static mat3 identity();
	static mat3 fromValues(const float* values);
	static mat3 transpose(const mat3& m);
	static mat3 inverse(const mat3& m); // all zeros when the matrix is singular

	float determinant() const;
	mat3 adjoint() const;

	float& operator()(int row, int column) { return Matrix[column * 3 + row]; }
	float operator()(int row, int column) const { return Matrix[column * 3 + row]; }
	float& operator[](int i) { return Matrix[i]; }
	float operator[](int i) const { return Matrix[i]; }

	mat3 operator*(const mat3& b) const;
	vec3 operator*(const vec3& v) const;
};
