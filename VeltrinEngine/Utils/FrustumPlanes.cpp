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
	for (int i = 0; i < 4; i++)
		rows[i] = { m[i], m[4 + i], m[8 + i], m[12 + i] };

	Planes[Near] = NormalizePlane(rows[3] + rows[2]);
	Planes[Far] = NormalizePlane(rows[3] - rows[2]);
	Planes[Left] = NormalizePlane(rows[3] + rows[0]);
	Planes[Right] = NormalizePlane(rows[3] - rows[0]);
	Planes[Top] = NormalizePlane(rows[3] - rows[1]);
	Planes[Bottom] = NormalizePlane(rows[3] + rows[1]);
}

int ClassifyBox(const vec4& plane, const BoundingBox& box)
{
	vec3 center = box.Min * 0.5f + box.Max * 0.5f;
	vec3 extent = box.Max * 0.5f - box.Min * 0.5f;
	float d = plane.x * center.x + plane.y * center.y + plane.z * center.z + plane.w;
	float r = std::fabs(plane.x) * extent.x + std::fabs(plane.y) * extent.y + std::fabs(plane.z) * extent.z;
	if (d - r > 0.0f)
		return 1;
	if (d + r < 0.0f)
		return 0;
	return 2;
}

int FrustumTestBox(const FrustumPlanes& planes, const BoundingBox& box)
{
	bool crossing = false;
	for (const vec4& plane : planes.Planes)
	{
		int side = ClassifyBox(plane, box);
		if (side == 0)
			return 0;
		if (side == 2)
			crossing = true;
	}
	return crossing ? 2 : 1;
}

int FrustumTestBoxMask(const FrustumPlanes& planes, const BoundingBox& box)
{
	int mask = 0;
	for (int i = 0; i < 6; i++)
	{
		int side = ClassifyBox(planes.Planes[i], box);
		if (side == 0)
			return -1;
		if (side == 2)
			mask |= 1 << i;
	}
	return mask;
}
