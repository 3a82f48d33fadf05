#include "Utils/FrustumPlanes.h"
#include "Utils/Mat.h"

#include <gtest/gtest.h>

#include <cmath>

static void ExpectVec4Near(const vec4& a, const vec4& b, float tolerance = 1e-4f)
{
	EXPECT_NEAR(a.x, b.x, tolerance);
	EXPECT_NEAR(a.y, b.y, tolerance);
	EXPECT_NEAR(a.z, b.z, tolerance);
	EXPECT_NEAR(a.w, b.w, tolerance);
}

static void ExpectMat4Near(const mat4& a, const mat4& b, float tolerance = 1e-5f)
{
	for (int i = 0; i < 16; i++)
		EXPECT_NEAR(a[i], b[i], tolerance) << "float " << i;
}

TEST(MatrixTest, LayoutIsColumnMajor)
{
	mat4 t = mat4::translate(1, 2, 3);
	EXPECT_EQ(t[12], 1.0f);
	EXPECT_EQ(t(1, 3), 2.0f);
	ExpectVec4Near(t * vec4(0, 0, 0, 1), vec4(1, 2, 3, 1));
	ExpectVec4Near(mat4::transpose(t) * vec4(0, 0, 0, 1), vec4(0, 0, 0, 1));

	// The product applies the right operand first: scale, then translate.
	mat4 m = mat4::translate(1, 2, 3) * mat4::scale(2, 3, 4);
	ExpectVec4Near(m * vec4(1, 1, 1, 1), vec4(3, 5, 7, 1));

	mat3 upper(m);
	EXPECT_EQ(upper(0, 0), 2.0f);
	EXPECT_EQ(upper(2, 2), 4.0f);
	EXPECT_EQ(upper(0, 1), 0.0f);
}

TEST(MatrixTest, RotationsAndReflections)
{
	const float halfPi = 1.57079632679f;
	// A quarter turn about z takes +x to +y.
	ExpectVec4Near(mat4::rotate(halfPi, 0, 0, 1) * vec4(1, 0, 0, 1), vec4(0, 1, 0, 1));
	// The same turn as a quaternion (axis z, half angle 45 degrees).
	float s = std::sin(halfPi / 2);
	ExpectMat4Near(mat4::quaternion(0, 0, s, std::cos(halfPi / 2)), mat4::rotate(halfPi, 0, 0, 1));

	ExpectVec4Near(mat4::swapYZ() * vec4(1, 2, 3, 1), vec4(1, 3, -2, 1));
	ExpectVec4Near(mat4::mirror(vec3(0, 0, 1)) * vec4(1, 2, 3, 1), vec4(1, 2, -3, 1));
}

TEST(MatrixTest, FrustumMapsNearAndFarByDepthRange)
{
	mat4 vulkan = mat4::frustum(LeftHanded, ZeroPositiveW, -1, 1, -1, 1, 1, 32768);
	vec4 nearPoint = vulkan * vec4(0, 0, 1, 1);
	EXPECT_NEAR(nearPoint.z, 0.0f, 1e-4f);
	EXPECT_NEAR(nearPoint.w, 1.0f, 1e-6f);
	vec4 farPoint = vulkan * vec4(0, 0, 32768, 1);
	EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5f);
	EXPECT_NEAR(farPoint.w, 32768.0f, 1e-2f);

	mat4 opengl = mat4::frustum(LeftHanded, NegativePositiveW, -1, 1, -1, 1, 1, 32768);
	EXPECT_NEAR((opengl * vec4(0, 0, 1, 1)).z, -1.0f, 1e-4f);

	// Right-handed input looks down -z.
	mat4 rightHanded = mat4::frustum(RightHanded, NegativePositiveW, -1, 1, -1, 1, 1, 32768);
	EXPECT_NEAR((rightHanded * vec4(0, 0, -1, 1)).z, -1.0f, 1e-4f);
}

TEST(MatrixTest, PerspectiveMatchesEquivalentFrustum)
{
	mat4 p = mat4::perspective(LeftHanded, ZeroPositiveW, 90, 1, 1, 32768);
	EXPECT_NEAR(p[0], 1.0f, 1e-6f);
	EXPECT_NEAR(p[5], 1.0f, 1e-6f);
	ExpectMat4Near(p, mat4::frustum(LeftHanded, ZeroPositiveW, -1, 1, -1, 1, 1, 32768), 1e-4f);
	// Aspect divides only the x scale.
	EXPECT_NEAR(mat4::perspective(LeftHanded, ZeroPositiveW, 90, 2, 1, 100)[0], 0.5f, 1e-6f);
}

TEST(MatrixTest, LookAt)
{
	// Looking from (0, 0, 5) at the origin with +y up is a plain translation in view space.
	mat4 view = mat4::lookAt(vec3(0, 0, 5), vec3(0, 0, 0), vec3(0, 1, 0));
	ExpectMat4Near(view, mat4::translate(0, 0, -5));
	ExpectVec4Near(view * vec4(0, 0, 0, 1), vec4(0, 0, -5, 1));

	// With up parallel to the view direction the side and up rows collapse to zero.
	mat4 degenerate = mat4::lookAt(vec3(0, 0, 0), vec3(0, 0, 1), vec3(0, 0, 1));
	for (int column = 0; column < 4; column++)
	{
		EXPECT_EQ(degenerate(0, column), 0.0f);
		EXPECT_EQ(degenerate(1, column), 0.0f);
	}
	EXPECT_EQ(degenerate(2, 2), -1.0f);
}

TEST(MatrixTest, Mat3InverseAndSingular)
{
	const float values[9] = { 2, 0, 0, 1, 3, 0, 4, 5, 6 }; // columns
	mat3 m = mat3::fromValues(values);
	EXPECT_FLOAT_EQ(m.determinant(), 36.0f);
	mat3 product = m * mat3::inverse(m);
	for (int i = 0; i < 9; i++)
		EXPECT_NEAR(product[i], mat3::identity()[i], 1e-6f) << "float " << i;
	vec3 v = mat3::inverse(m) * (m * vec3(1, 2, 3));
	EXPECT_NEAR(v.x, 1.0f, 1e-5f);
	EXPECT_NEAR(v.y, 2.0f, 1e-5f);
	EXPECT_NEAR(v.z, 3.0f, 1e-5f);

	for (int i = 0; i < 9; i++)
		EXPECT_EQ(mat3::inverse(mat3::identity())[i], mat3::identity()[i]);

	mat3 tiny = mat3::identity();
	tiny(0, 0) = 1e-16f;
	for (int i = 0; i < 9; i++)
		EXPECT_EQ(mat3::inverse(tiny)[i], 0.0f);
}

TEST(MatrixTest, ClassifyBoxAgainstPlane)
{
	const vec4 plane(0, 0, 1, 0);
	struct Case
	{
		float MinZ, MaxZ;
		int Expected;
	};
	const Case cases[] =
	{
		{ 1.0f, 2.0f, 1 },   // wholly in front
		{ -1.0f, 1.0f, 2 },  // crossing
		{ 0.0f, 1.0f, 2 },   // touching from the front counts as crossing
		{ -2.0f, -0.5f, 0 }, // wholly behind
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.MinZ << " .. " << c.MaxZ);
		EXPECT_EQ(ClassifyBox(plane, BoundingBox(vec3(-1, -1, c.MinZ), vec3(1, 1, c.MaxZ))), c.Expected);
	}
	EXPECT_EQ(ClassifyBox(vec4(0, 0, NAN, 0), BoundingBox(vec3(-1, -1, 1), vec3(1, 1, 2))), 2);
}

TEST(MatrixTest, FrustumBoxTests)
{
	// An orthographic-style frustum: the unit cube -1 .. 1 on every axis.
	FrustumPlanes planes(mat4::identity());
	ExpectVec4Near(planes.Planes[FrustumPlanes::Near], vec4(0, 0, 1, 1));
	ExpectVec4Near(planes.Planes[FrustumPlanes::Top], vec4(0, -1, 0, 1));

	BoundingBox inside(vec3(-0.5f, -0.5f, -0.5f), vec3(0.5f, 0.5f, 0.5f));
	EXPECT_EQ(FrustumTestBox(planes, inside), 1);
	EXPECT_EQ(FrustumTestBoxMask(planes, inside), 0);

	// Crossing only the right plane (index 3).
	BoundingBox right(vec3(0.5f, -0.5f, -0.5f), vec3(2, 0.5f, 0.5f));
	EXPECT_EQ(FrustumTestBox(planes, right), 2);
	EXPECT_EQ(FrustumTestBoxMask(planes, right), 1 << 3);

	// Planes 0 to 4 cross, the bottom plane rejects: the gathered bits are dropped.
	BoundingBox below(vec3(-2, -4, -2), vec3(2, -2, 2));
	EXPECT_EQ(FrustumTestBox(planes, below), 0);
	EXPECT_EQ(FrustumTestBoxMask(planes, below), -1);

	// A real projection: a box in front of the camera is inside, one behind it outside.
	FrustumPlanes view(mat4::perspective(LeftHanded, ZeroPositiveW, 90, 1, 1, 32768));
	EXPECT_EQ(FrustumTestBox(view, BoundingBox(vec3(-1, -1, 10), vec3(1, 1, 12))), 1);
	EXPECT_EQ(FrustumTestBox(view, BoundingBox(vec3(-1, -1, -12), vec3(1, 1, -10))), 0);
}

TEST(MatrixTest, PerspectiveFromFovFitsTheFieldOfViewToTheViewport)
{
	struct Case
	{
		float Fov, FX, FY;
		ClipZRange Depth;
		float NearZ; // clip z / w on the near plane
	};
	const Case cases[] = {
		{ 90.0f, 64.0f, 48.0f, ZeroPositiveW, 0.0f },
		{ 95.0f, 640.0f, 480.0f, ZeroPositiveW, 0.0f },
		{ 95.0f, 640.0f, 480.0f, NegativePositiveW, -1.0f },
		{ 60.0f, 100.0f, 300.0f, NegativePositiveW, -1.0f },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "fov " << c.Fov << " " << c.FX << "x" << c.FY << " depth " << int(c.Depth));
		FovPerspective p = PerspectiveFromFov(c.Fov, c.FX, c.FY, c.Depth);
		EXPECT_NEAR(p.TanHalfFov, std::tan(c.Fov * 3.14159265358979 / 360.0), 1e-6);
		EXPECT_EQ(p.Aspect, c.FY / c.FX);
		// At depth 10 the right edge of the field of view and the top edge of the viewport (square pixels)
		// land on the clip border; the near plane lands on the device's near depth.
		float x = 10.0f * p.TanHalfFov, y = x * c.FY / c.FX;
		vec4 corner = p.Projection * vec4(x, -y, 10.0f, 1.0f);
		EXPECT_NEAR(corner.x / corner.w, 1.0f, 1e-5f);
		EXPECT_NEAR(corner.y / corner.w, -1.0f, 1e-5f);
		vec4 nearPoint = p.Projection * vec4(0.0f, 0.0f, 1.0f, 1.0f);
		EXPECT_NEAR(nearPoint.z / nearPoint.w, c.NearZ, 1e-5f);
	}

	// The tangent is taken in double precision from the single-precision half angle: at the default 95
	// degrees that is 1.09130847, one step below the single-precision tangent, for every caller alike.
	EXPECT_EQ(PerspectiveFromFov(95.0f, 640.0f, 480.0f, ZeroPositiveW).TanHalfFov, 1.09130847f);

	// A viewport without width (a minimised window) keeps a finite projection.
	FovPerspective empty = PerspectiveFromFov(90.0f, 0.0f, 0.0f, ZeroPositiveW);
	EXPECT_EQ(empty.Aspect, 1.0f);
	for (int i = 0; i < 16; i++)
		EXPECT_TRUE(std::isfinite(empty.Projection[i])) << i;
}
