#pragma once

#include <cstdint>

// The native window a canvas draws for, as far as drawing needs it. The display backends implement it.
class DisplayWindow
{
public:
	virtual ~DisplayWindow() = default;

	// Device pixels per device-independent unit.
	virtual double GetDpiScale() const = 0;

	// Size of the drawing area in device pixels.
	virtual int GetPixelWidth() const = 0;
	virtual int GetPixelHeight() const = 0;

	// Shows width x height pixels (0xAARRGGBB, rows from the top, width pixels per row) at the
	// window's top-left corner.
	virtual void PresentBitmap(int width, int height, const uint32_t* pixels) = 0;
};
