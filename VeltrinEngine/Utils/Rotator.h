#pragma once

#include "Utils/Vec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// An orientation as three angles in 16-bit units (65536 per turn); also the script struct Rotator.
struct Rotator
{
	int32_t Pitch = 0;
	int32_t Yaw = 0;
	int32_t Roll = 0;

	constexpr Rotator() = default;
	constexpr Rotator(int32_t pitch, int32_t yaw, int32_t roll) : Pitch(pitch), Yaw(yaw), Roll(roll) { }

	constexpr bool operator==(const Rotator& other) const { return Pitch == other.Pitch && Yaw == other.Yaw && Roll == other.Roll; }
	constexpr bool operator!=(const Rotator& other) const { return !(*this == other); }
};

// A component turned the shorter way toward desired by at most step units (step not negative), as a
// number from 0 to 65535; only the low 16 bits of both count, and half a turn exactly goes the wrapping way.
inline int32_t TurnComponentShortWay(int32_t current, int32_t desired, int32_t step)
{
	int32_t cur = int32_t(uint32_t(current) & 0xFFFF), des = int32_t(uint32_t(desired) & 0xFFFF);
	int32_t next;
	if (cur <= des)
		next = des - cur <= 32767 ? cur + std::min(step, des - cur) : cur - std::min(step, cur + 65536 - des);
	else
		next = cur - des <= 32767 ? cur - std::min(step, cur - des) : cur + std::min(step, des + 65536 - cur);
	return ((next % 65536) + 65536) % 65536;
}

// The axes of an orientation in world space: each component counts by its low 16 bits, unsigned, and a
// positive Yaw turns +X toward +Y. Computed in single precision.
struct RotatorAxes
{
	vec3 X;
	vec3 Y;
	vec3 Z;
};

// The angle in radians of a rotator component: only its low 16 bits count, 65536 units to a turn.
inline float RotatorComponentAngle(int32_t component)
{
	return float(uint32_t(component) & 0xFFFF) * 9.58738e-5f;
}

inline RotatorAxes GetRotatorAxes(const Rotator& r)
{
	auto angle = RotatorComponentAngle;
	float sp = std::sin(angle(r.Pitch)), cp = std::cos(angle(r.Pitch));
	float sy = std::sin(angle(r.Yaw)), cy = std::cos(angle(r.Yaw));
	float sr = std::sin(angle(r.Roll)), cr = std::cos(angle(r.Roll));
	return { vec3(cp * cy, cp * sy, sp), vec3(sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, -sr * cp),
		vec3(-(cr * sp * cy + sr * sy), cy * sr - cr * sp * sy, cr * cp) };
}
