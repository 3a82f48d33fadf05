#pragma once

#include "Utils/BoundingBox.h"
#include "Utils/Mat.h"
#include "Utils/Vec.h"

// The six clip planes of a combined projection-and-view matrix, normalised, in the order
// near, far, left, right, top, bottom. A plane (a, b, c, d) has its front where a*x + b*y + c*z + d > 0.
class FrustumPlanes
{
public:
	FrustumPlanes() = default;
	explicit FrustumPlanes(const mat4& m);

	enum Index
	{
		Near = 0,
		Far = 1,
		Left = 2,
		Right = 3,
		Top = 4,
		Bottom = 5
	};

	vec4 Planes[6];
};

// Side of a plane on which a box lies: 1 wholly in front, 0 wholly behind, 2 crossing (touching counts as crossing).
int ClassifyBox(const vec4& plane, const BoundingBox& box);

// 0 outside the frustum, 1 inside, 2 crossing.
int FrustumTestBox(const FrustumPlanes& planes, const BoundingBox& box);

// -1 outside, otherwise bit i set for each plane i that the box crosses (0: wholly inside).
int FrustumTestBoxMask(const FrustumPlanes& planes, const BoundingBox& box);
