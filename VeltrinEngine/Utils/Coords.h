#pragma once

#include "Utils/Vec.h"

// A coordinate system: an origin and three axes (twelve floats, 48 bytes); also the script struct Coords.
struct Coords
{
	vec3T<float> Origin;
	vec3T<float> XAxis;
	vec3T<float> YAxis;
	vec3T<float> ZAxis;

	constexpr bool operator==(const Coords& other) const
	{
		return Origin == other.Origin && XAxis == other.XAxis && YAxis == other.YAxis && ZAxis == other.ZAxis;
	}
	constexpr bool operator!=(const Coords& other) const { return !(*this == other); }
};
