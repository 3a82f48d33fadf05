#pragma once

#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A display window without a display: reports a chosen size and dpi scale and keeps what is presented.
class FakeDisplayWindow : public DisplayWindow
{
public:
	FakeDisplayWindow(int width, int height, double dpiScale = 1.0) : Width(width), Height(height), DpiScale(dpiScale) {}

	double GetDpiScale() const override { return DpiScale; }
	int GetPixelWidth() const override { return Width; }
	int GetPixelHeight() const override { return Height; }

	void PresentBitmap(int width, int height, const uint32_t* pixels) override
	{
		PresentCount++;
		PresentedWidth = width;
		PresentedHeight = height;
		Presented.assign(pixels, pixels + size_t(width) * size_t(height));
	}

	int Width;
	int Height;
	double DpiScale;

	int PresentCount = 0;
	int PresentedWidth = 0;
	int PresentedHeight = 0;
	std::vector<uint32_t> Presented;
};
