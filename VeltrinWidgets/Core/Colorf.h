#pragma once

#include <cstdint>

// A colour of four floats in 0..1. Whether r, g and b are premultiplied by a depends on the operation
// it is given to: solid fills take it as premultiplied, tints and lines as straight.
struct Colorf
{
	Colorf() = default;
	Colorf(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

	// From 8-bit channels (0..255 each).
	static Colorf FromRgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
	{
		return Colorf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
	}

	static Colorf Transparent() { return Colorf(0.0f, 0.0f, 0.0f, 0.0f); }

	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 1.0f;
};

inline bool operator==(const Colorf& x, const Colorf& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
