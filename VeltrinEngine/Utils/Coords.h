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

	// The world's own system: origin 0 and the three unit axes.
	static constexpr Coords Unit()
	{
		return { vec3T<float>(0.0f, 0.0f, 0.0f), vec3T<float>(1.0f, 0.0f, 0.0f), vec3T<float>(0.0f, 1.0f, 0.0f), vec3T<float>(0.0f, 0.0f, 1.0f) };
	}
};

// The system c expressed in the frame f: c's origin relative to f's origin and c's axes, each taken on f's
// axes. Axis k of the result holds the k-th components of c's axes as seen in f (its X axis is
// (c.X·f.X, c.Y·f.X, c.Z·f.X)), which is how the scene renderer chains its frames.
constexpr Coords ToLocalCoords(const Coords& f, const Coords& c)
{
	vec3T<float> offset = c.Origin - f.Origin;
	Coords result;
	result.Origin = { dot(offset, f.XAxis), dot(offset, f.YAxis), dot(offset, f.ZAxis) };
	result.XAxis = { dot(c.XAxis, f.XAxis), dot(c.YAxis, f.XAxis), dot(c.ZAxis, f.XAxis) };
	result.YAxis = { dot(c.XAxis, f.YAxis), dot(c.YAxis, f.YAxis), dot(c.ZAxis, f.YAxis) };
	result.ZAxis = { dot(c.XAxis, f.ZAxis), dot(c.YAxis, f.ZAxis), dot(c.ZAxis, f.ZAxis) };
	return result;
}
