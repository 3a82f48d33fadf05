#include "UObject/World/UZoneInfo.h"

#include "VM/ScriptMath.h"

#include <cmath>

namespace
{
	// M·v, M having the frame's axes as columns.
	vec3 AlongAxes(const Coords& frame, const vec3& v)
	{
		return frame.XAxis * v.x + frame.YAxis * v.y + frame.ZAxis * v.z;
	}

	// Mᵀ·v: v taken on each of the frame's axes.
	vec3 OntoAxes(const Coords& frame, const vec3& v)
	{
		return { dot(frame.XAxis, v), dot(frame.YAxis, v), dot(frame.ZAxis, v) };
	}

	vec3 ForwardAxis(const Rotator& rotation)
	{
		float pitch = RotatorComponentAngle(rotation.Pitch);
		float yaw = RotatorComponentAngle(rotation.Yaw);
		return { std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch) };
	}

	// Pitch and Yaw that point along the direction; Roll is kept.
	void PointAlong(Rotator& rotation, const vec3& direction)
	{
		constexpr float unitsPerRadian = 10430.378f;
		rotation.Yaw = TruncateToScriptInt(std::atan2(direction.y, direction.x) * unitsPerRadian);
		float planar = std::sqrt(direction.x * direction.x + direction.y * direction.y);
		rotation.Pitch = TruncateToScriptInt(std::atan2(direction.z, planar) * unitsPerRadian);
	}
}

// The rotation turns with the same matrix as the velocity, so that an actor leaving the portal still faces
// the way it moves.
void UWarpZoneInfo::WarpThrough(const Coords& frame, vec3& location, vec3& velocity, Rotator& rotation)
{
	location = OntoAxes(frame, location) + frame.Origin;
	velocity = OntoAxes(frame, velocity);
	PointAlong(rotation, OntoAxes(frame, ForwardAxis(rotation)));
}

void UWarpZoneInfo::UnWarpThrough(const Coords& frame, vec3& location, vec3& velocity, Rotator& rotation)
{
	location = AlongAxes(frame, location - frame.Origin);
	velocity = AlongAxes(frame, velocity);
	PointAlong(rotation, AlongAxes(frame, ForwardAxis(rotation)));
}

void UWarpZoneInfo::Warp(vec3& location, vec3& velocity, Rotator& rotation)
{
	WarpThrough(WarpCoords(), location, velocity, rotation);
}

void UWarpZoneInfo::UnWarp(vec3& location, vec3& velocity, Rotator& rotation)
{
	UnWarpThrough(WarpCoords(), location, velocity, rotation);
}
