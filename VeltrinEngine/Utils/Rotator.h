#pragma once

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
