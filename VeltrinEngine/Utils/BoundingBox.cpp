/*
 * Carries a box through a matrix by moving its eight corners and refitting the bounds.
 */
#include "Utils/BoundingBox.h"

#include "Utils/Mat.h"

#include <algorithm>

BoundingBox BoundingBox::Transform(const BoundingBox& box, const mat4& matrix)
{
	BoundingBox result;
	for (int corner = 0; corner < 8; corner++)
	{
		// Bits 0, 1 and 2 of corner pick Max over Min on x, y and z: corner 5 is (Max.x, Min.y,
		// Max.z).
		vec4 p(corner & 1 ? box.Max.x : box.Min.x, corner & 2 ? box.Max.y : box.Min.y, corner & 4 ? box.Max.z : box.Min.z, 1.0f);
		vec4 moved = matrix * p;
		vec3 point(moved.x, moved.y, moved.z);
		if (corner == 0)
		{
			result.Min = point;
			result.Max = point;
			continue;
		}
		for (int axis = 0; axis < 3; axis++)
		{
			result.Min[axis] = std::min(result.Min[axis], point[axis]);
			result.Max[axis] = std::max(result.Max[axis], point[axis]);
		}
	}
	result.IsValid = 1;
	return result;
}
