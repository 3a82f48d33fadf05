#pragma once

// The sines of 1024 steps of a full turn, entry i = sin(2 pi i / 1024), shared by the light effects and
// the wave texture. Whoever reads it first fills it.
class SineTable
{
public:
	static constexpr int Size = 1024;

	// The table, filled on the first call.
	static const float* Get();
	// Entry index modulo 1024.
	static float At(int index) { return Get()[index & (Size - 1)]; }
};
