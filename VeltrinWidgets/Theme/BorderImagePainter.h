#pragma once

#include "VeltrinWidgets/Core/Rect.h"

#include <memory>

class Canvas;
class Image;

// A border length: a length in units, a percentage, a multiple of the border width, or automatic.
struct StyleLength
{
	enum Kind : int32_t
	{
		Length = 0,
		Percentage = 1,
		Number = 2,
		Auto = 3,
	};

	Kind Type = Length;
	float Value = 0.0f;
};

enum class BorderImageRepeat : int32_t
{
	Stretch = 0,
	Repeat = 1,
	Round = 2,
	Space = 3,
};

// The area a border image decorates, with its border widths (for lengths of kind Number).
struct BorderImageBox
{
	Rect Box;
	double BorderLeft = 0.0;
	double BorderRight = 0.0;
	double BorderTop = 0.0;
	double BorderBottom = 0.0;
};

// An image cut into nine cells (corners, edges, centre) drawn around a box.
struct BorderImage
{
	std::shared_ptr<Image> Source;
	StyleLength WidthTop, WidthBottom, WidthLeft, WidthRight;
	BorderImageRepeat RepeatHorizontal = BorderImageRepeat::Stretch;
	BorderImageRepeat RepeatVertical = BorderImageRepeat::Stretch;
	StyleLength OutsetTop, OutsetBottom, OutsetLeft, OutsetRight;
	bool Fill = false;
	StyleLength SliceTop, SliceBottom, SliceLeft, SliceRight;
};

// The tiles of one cell along one axis: count, gap, start of the first tile and tile length.
struct BorderImageTiles
{
	int Count = 0;
	float Gap = 0.0f;
	float Start = 0.0f;
	float Length = 0.0f;
};

class BorderImagePainter
{
public:
	// Draws nothing without a source image.
	static void Draw(Canvas* canvas, const BorderImageBox& box, const BorderImage& image);

	// Tiling of a source length (image pixels) over the destination span [start, start + length).
	static BorderImageTiles ComputeTiles(int sourceLength, BorderImageRepeat mode, float start, float length);

private:
	BorderImagePainter(Canvas* canvas, const BorderImageBox& box, const BorderImage& image) : Target(canvas), Area(box), Border(image) {}

	void DrawCell(const Rect& source, const Rect& dest);

	Canvas* Target;
	[[maybe_unused]] const BorderImageBox& Area;
	const BorderImage& Border;
};
