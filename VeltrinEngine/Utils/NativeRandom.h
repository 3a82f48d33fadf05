#pragma once

#include <cstdint>

// The process-wide random generator of the script natives, also drawn from by the renderer's flickering
// lights: the minimal standard generator (S <- S * 16807 mod 2^31 - 1), seeded with 1 when the program
// starts and never reseeded by the engine, so a run that makes the same draws in the same order sees the
// same values. Game thread only; the state is not guarded.
class NativeRandom
{
public:
	// One draw: the new state, 1 .. 2147483646.
	static uint32_t Next();

	// A uniform integer in [low, high] by rejection, so that every value is equally likely; takes as many
	// draws as the rejections need. A high below low gives low without a draw.
	static int64_t UniformInt(int64_t low, int64_t high);

	// A float in [0, 1) from one draw.
	static float UniformFloat();

	// The state, so that a caller (a test) can put it back as it found it. A state outside
	// 1 .. 2147483646 would make the generator stick and is refused.
	static uint32_t GetState();
	static void SetState(uint32_t state);

	static constexpr uint32_t Modulus = 2147483647;
	static constexpr uint32_t Multiplier = 16807;
};
