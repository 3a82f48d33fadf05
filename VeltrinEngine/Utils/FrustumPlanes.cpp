/*
 * Derives six normalised clip planes from a matrix and sorts boxes against them. The box tests
 * reduce a box to centre and half extent, then classify that pair against each plane in turn. The
 * two frustum tests stop at the first plane the box lies wholly behind.
 */
#include "Utils/FrustumPlanes.h"

#include <cmath>

static vec4 NormalizePlane(const vec4& p)
{
	float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
	return { p.x / len, p.y / len, p.z / len, p.w / len };
}

FrustumPlanes::FrustumPlanes(const mat4& m)
{
	vec4 rows[4];
	// The matrix is read as column-major, so a row takes every fourth element: row 3 is m[3],
	// m[7], m[11], m[15].
	for (int i = 0; i < 4; i++)
		rows[i] = { m[i], m[4 + i], m[8 + i], m[12 + i] };

	Planes[Near] = NormalizePlane(rows[3] + rows[2]);
	Planes[Far] = NormalizePlane(rows[3] - rows[2]);
	Planes[Left] = NormalizePlane(rows[3] + rows[0]);
	Planes[Right] = NormalizePlane(rows[3] - rows[0]);
	Planes[Top] = NormalizePlane(rows[3] - rows[1]);
	Planes[Bottom] = NormalizePlane(rows[3] + rows[1]);
}

namespace
{
	// The side of a plane a box of this centre and half extent lies on, as ClassifyBox answers it.
	int ClassifyCenterExtent(const vec4& plane, const vec3& center, const vec3& extent)
	{
		float d = plane.x * center.x + plane.y * center.y + plane.z * center.z + plane.w;
		// Half the box's length along the plane's normal: normal (0.6, 0.8, 0) and extent (1, 2,
		// 3) give 2.2, so d = 3 is in front and d = 2 crosses.
		float r = std::fabs(plane.x) * extent.x + std::fabs(plane.y) * extent.y + std::fabs(plane.z) * extent.z;
		if (d - r > 0.0f)
			return 1;
		if (d + r < 0.0f)
			return 0;
		return 2;
	}

	vec3 CenterOf(const BoundingBox& box)
	{
		return box.Min * 0.5f + box.Max * 0.5f;
	}

	vec3 ExtentOf(const BoundingBox& box)
	{
		return box.Max * 0.5f - box.Min * 0.5f;
	}
}

int ClassifyBox(const vec4& plane, const BoundingBox& box)
{
	return ClassifyCenterExtent(plane, CenterOf(box), ExtentOf(box));
}

int FrustumTestBox(const FrustumPlanes& planes, const BoundingBox& box)
{
	vec3 center = CenterOf(box), extent = ExtentOf(box);
	bool crossing = false;
	for (const vec4& plane : planes.Planes)
	{
		int side = ClassifyCenterExtent(plane, center, extent);
		if (side == 0)
			return 0;
		if (side == 2)
			crossing = true;
	}
	return crossing ? 2 : 1;
}

int FrustumTestBoxMask(const FrustumPlanes& planes, const BoundingBox& box)
{
	vec3 center = CenterOf(box), extent = ExtentOf(box);
	int mask = 0;
	for (int i = 0; i < 6; i++)
	{
		int side = ClassifyCenterExtent(planes.Planes[i], center, extent);
		if (side == 0)
			return -1;
		// Bits follow Index: crossing only Near (0) and Left (2) gives 1 + 4 = 5.
		if (side == 2)
			mask |= 1 << i;
	}
	return mask;
}
