#include "Utils/NativeRandom.h"

#include "Utils/Exception.h"

#include <string>

namespace
{
	uint32_t RandomState = 1;

	// The range of one draw taken from 0: 0 .. DrawRange.
	constexpr uint64_t DrawRange = NativeRandom::Modulus - 2;

	uint64_t DrawFromZero()
	{
		return NativeRandom::Next() - 1;
	}

	// A uniform integer in [0, span].
	uint64_t UniformOffset(uint64_t span)
	{
		if (span < DrawRange)
		{
			// Keep only the draws below the largest multiple of span + 1, then divide them into span + 1 equal bins.
			uint64_t count = span + 1;
			uint64_t scale = DrawRange / count;
			uint64_t limit = count * scale;
			uint64_t x;
			do
				x = DrawFromZero();
			while (x >= limit);
			return x / scale;
		}
		if (span == DrawRange)
			return DrawFromZero();

		// Wider than one draw: a high part in units of one draw's range plus one more draw, retried when the
		// sum passes the span.
		constexpr uint64_t drawCount = DrawRange + 1;
		uint64_t x, base;
		do
		{
			base = UniformOffset(span / drawCount) * drawCount;
			x = base + DrawFromZero();
		} while (x > span || x < base);
		return x;
	}
}

uint32_t NativeRandom::Next()
{
	RandomState = uint32_t(uint64_t(RandomState) * Multiplier % Modulus);
	return RandomState;
}

int64_t NativeRandom::UniformInt(int64_t low, int64_t high)
{
	if (high < low)
		return low;
	return low + int64_t(UniformOffset(uint64_t(high) - uint64_t(low)));
}

float NativeRandom::UniformFloat()
{
	float u = float(Next() - 1) * 4.656612873077392578125e-10f; // 2^-31
	// The conversion rounds the largest draws up to 2^31, which would give 1.
	return u < 1.0f ? u : 0.99999994f;
}

uint32_t NativeRandom::GetState()
{
	return RandomState;
}

void NativeRandom::SetState(uint32_t state)
{
	if (state == 0 || state >= Modulus)
		Exception::Throw("Random generator state out of range: " + std::to_string(state));
	RandomState = state;
}
