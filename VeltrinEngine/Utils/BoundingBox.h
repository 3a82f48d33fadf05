#pragma once

#include "Utils/Vec.h"

#include <cstdint>

struct mat4;

// An axis-aligned box given by its minimum and maximum corners. A new box counts as valid.
struct BoundingBox
{
	vec3 Min;
	vec3 Max;
	uint8_t IsValid = 1;

	BoundingBox() = default;
	BoundingBox(const vec3& min, const vec3& max) : Min(min), Max(max) { }

	bool operator==(const BoundingBox& b) const { return Min == b.Min && Max == b.Max && IsValid == b.IsValid; }
	bool operator!=(const BoundingBox& b) const { return !(*this == b); }

	// The axis-aligned box around the eight corners of box moved as points by the matrix (column vectors);
	// valid.
	static BoundingBox Transform(const BoundingBox& box, const mat4& matrix);
};
