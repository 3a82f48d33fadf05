/*
 * Draws an image around a box by cutting both into a grid of three by three cells and mapping each
 * source cell onto its destination cell. Draw resolves slices to image pixels and widths to
 * destination units, then derives four cut lines per axis on both sides. DrawCell asks
 * ComputeTiles for a tiling of each axis, clips every tile to the cell and sends the visible
 * pieces to the canvas. Cells without source pixels or without destination area fall out along the
 * way, so Draw needs no special cases for them. The painter object only refers to the arguments of
 * Draw and lives no longer than that call.
 */
#include "VeltrinWidgets/Theme/BorderImagePainter.h"
#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Core/Image.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Turns a slice into whole image pixels; every kind except Percentage is read as a pixel
	// count. On an image 32 pixels wide, 25 percent gives 8 and a number of 40 is cut to 32.
	int SliceOf(const StyleLength& slice, int size)
	{
		double value = slice.Type == StyleLength::Percentage ? double(slice.Value) * size / 100.0 : double(slice.Value);
		// Each side is limited on its own, so opposite slices can still overlap. With 20 and 20 on
		// 32 pixels the middle runs from 20 to 12, a negative size that DrawCell rejects.
		return std::clamp(int(std::lround(value)), 0, size);
	}

	// Length and Number both count as plain units here, without a border width as factor.
	// Percentage and Auto give no outset.
	float OutsetOf(const StyleLength& outset)
	{
		return outset.Type == StyleLength::Length || outset.Type == StyleLength::Number ? outset.Value : 0.0f;
	}

	// Resolves the thickness of one edge in destination units. The extent is the size of the image
	// area along the same axis, outsets included, and only percentages use it.
	float EdgeWidth(const StyleLength& width, float extent, double border, int slice)
	{
		switch (width.Type)
		{
		case StyleLength::Length: return width.Value;
		// 25 percent of an extent of 40 gives 10.
		case StyleLength::Percentage: return width.Value * extent / 100.0f;
		// A factor of 2 on a border of 3 gives 6, and a border of zero makes the edge vanish.
		case StyleLength::Number: return float(width.Value * border);
		// The slice is used one to one, so 8 image pixels become 8 units and the edge is not
		// scaled across its thickness.
		case StyleLength::Auto: return float(slice);
		}
		return 0.0f;
	}
}

// Lays tiles along one axis without clipping them, so the result may reach beyond the span, and
// DrawCell has to trim it. The source length must be above zero because the tiled modes divide by
// it. One image pixel counts as one destination unit in those modes.
BorderImageTiles BorderImagePainter::ComputeTiles(int sourceLength, BorderImageRepeat mode, float start, float length)
{
	BorderImageTiles tiles;
	float s = float(sourceLength);
	switch (mode)
	{
	case BorderImageRepeat::Stretch:
		// The order is count, gap, start, length: one tile that fills the span exactly.
		tiles = { 1, 0.0f, start, length };
		break;
	case BorderImageRepeat::Repeat:
		// Rounds up so that the span is fully covered. For a length of 25 and a source of 10 this
		// gives 3 tiles, 30 units in all.
		tiles.Count = int(std::ceil(length / s));
		tiles.Length = s;
		// Half of the excess hangs over at each end, which centres the pattern. In the same
		// example the first tile starts 2.5 before the span and the last one ends 2.5 after it.
		tiles.Start = start + (length - s * tiles.Count) * 0.5f;
		break;
	case BorderImageRepeat::Round:
		// The nearest whole count is used and the tiles are resized to fit: 24 over 10 gives 2
		// tiles of 12. At least one is kept, so a span of 4 still gets one tile of 4 and the next
		// line never divides by a zero count.
		tiles.Count = std::max(1, int(std::lround(length / s)));
		tiles.Length = length * s / (s * tiles.Count);
		tiles.Start = start;
		break;
	case BorderImageRepeat::Space:
	{
		// With two or more fitting tiles the remaining length is spread evenly between them and the ends.
		int fit = int(std::floor(length / s));
		// A span of 8 with a source of 10 gives a count of 0, so the cell stays empty instead of
		// showing a cut tile.
		tiles.Count = fit;
		tiles.Length = s;
		// A single tile has no neighbour to space against and is centred: a length of 15 with a
		// source of 10 leaves 2.5 on each side.
		if (fit == 1)
			tiles.Start = start + (length - s) * 0.5f;
		else if (fit > 1)
		{
			// Three tiles have four gaps, counting both ends. A length of 35 with a source of 10
			// gives gaps of 5 / 4 = 1.25, and the first tile starts one gap into the span.
			tiles.Gap = (length - s * fit) / (fit + 1);
			tiles.Start = start + tiles.Gap;
		}
		else
			tiles.Start = start;
		break;
	}
	}
	return tiles;
}

// Draws one cell as a grid of tiles, the two axes being tiled and clipped independently. The
// source is in image pixels, the destination in canvas units.
void BorderImagePainter::DrawCell(const Rect& source, const Rect& dest)
{
	// A slice of zero gives an empty strip, and overlapping slices give a negative middle. Both
	// must stop here, before ComputeTiles divides by the size.
	if (source.width <= 0.0 || source.height <= 0.0)
		return;
	// Draw builds the source rectangle from whole pixels, so the casts to int lose nothing.
	BorderImageTiles ys = ComputeTiles(int(source.height), Border.RepeatVertical, float(dest.y), float(dest.height));
	BorderImageTiles xs = ComputeTiles(int(source.width), Border.RepeatHorizontal, float(dest.x), float(dest.width));
	// A tile span clipped to the destination span, and the matching part of the source span.
	auto clip = [](const BorderImageTiles& tiles, int i, float d, float l, double sourceStart, double sourceLength, double& start, double& end, double& srcStart,
		            double& srcEnd) {
		float spanStart = tiles.Start + i * (tiles.Length + tiles.Gap);
		float spanEnd = spanStart + tiles.Length;
		// The end is fixed first and the start is then held at or below it. A tile wholly outside
		// the cell, or a cell of negative length, therefore collapses to an empty span instead of
		// a reversed one.
		end = std::min(double(d + l), double(spanEnd));
		start = std::min(end, std::max(double(d), double(spanStart)));
		// The source is trimmed by the same fraction as the tile, so a cut tile keeps its scale.
		// With a tile of 10 starting 2.5 before the cell, the visible part is 0 to 7.5 and the
		// source part is 2.5 to 10 of 10 pixels.
		srcStart = sourceStart + sourceLength * (start - spanStart) / tiles.Length;
		srcEnd = sourceStart + sourceLength * (end - spanStart) / tiles.Length;
	};
	for (int row = 0; row < ys.Count; row++)
	{
		double y0, y1, sy0, sy1;
		// The vertical piece is the same for the whole row, so it is worked out once, outside the
		// column loop.
		clip(ys, row, float(dest.y), float(dest.height), source.y, source.height, y0, y1, sy0, sy1);
		for (int column = 0; column < xs.Count; column++)
		{
			double x0, x1, sx0, sx1;
			clip(xs, column, float(dest.x), float(dest.width), source.x, source.width, x0, x1, sx0, sx1);
			// Drops tiles that were clipped away and cells without area. A stretched cell of zero
			// length also ends here, and its source span must not be used, since it came from a
			// division by zero.
			if (x1 <= x0 || y1 <= y0)
				continue;
			Target->DrawImage(Border.Source, Rect(sx0, sy0, sx1 - sx0, sy1 - sy0), Rect(x0, y0, x1 - x0, y1 - y0));
		}
	}
}

// The steps depend on each other: slices come first because Auto widths use them, and outsets come
// before widths because percentages refer to the enlarged area.
void BorderImagePainter::Draw(Canvas* canvas, const BorderImageBox& box, const BorderImage& image)
{
	if (!image.Source)
		return;
	int w = image.Source->GetWidth(), h = image.Source->GetHeight();
	// Left and right are measured against the image width, top and bottom against its height,
	// which matters for percentages and for the upper limit.
	int sliceLeft = SliceOf(image.SliceLeft, w), sliceRight = SliceOf(image.SliceRight, w);
	int sliceTop = SliceOf(image.SliceTop, h), sliceBottom = SliceOf(image.SliceBottom, h);

	// A positive outset moves each side outwards, so it is subtracted at the left and top and
	// added at the right and bottom.
	float left = float(box.Box.x) - OutsetOf(image.OutsetLeft);
	float top = float(box.Box.y) - OutsetOf(image.OutsetTop);
	float right = float(box.Box.x + box.Box.width) + OutsetOf(image.OutsetRight);
	float bottom = float(box.Box.y + box.Box.height) + OutsetOf(image.OutsetBottom);

	float widthLeft = EdgeWidth(image.WidthLeft, right - left, box.BorderLeft, sliceLeft);
	float widthRight = EdgeWidth(image.WidthRight, right - left, box.BorderRight, sliceRight);
	float widthTop = EdgeWidth(image.WidthTop, bottom - top, box.BorderTop, sliceTop);
	float widthBottom = EdgeWidth(image.WidthBottom, bottom - top, box.BorderBottom, sliceBottom);

	// Cell i of an axis lies between lines i and i + 1. An area 100 wide with edges of 4 gives 0,
	// 4, 96, 100. If the edges together exceed the area the inner lines cross, and the middle cell
	// gets a negative length and draws nothing.
	const float x[4] = { left, left + widthLeft, right - widthRight, right };
	const float y[4] = { top, top + widthTop, bottom - widthBottom, bottom };
	// The same layout in image pixels: a width of 24 with slices of 8 gives 0, 8, 16, 24. Both
	// sets must keep the same order, because one index selects the source and the destination cell
	// together.
	const int sx[4] = { 0, sliceLeft, w - sliceRight, w };
	const int sy[4] = { 0, sliceTop, h - sliceBottom, h };

	BorderImagePainter painter(canvas, box, image);
	for (int row = 0; row < 3; row++)
	{
		for (int column = 0; column < 3; column++)
		{
			// Only the centre is optional; the eight cells around it are drawn in any case.
			if (row == 1 && column == 1 && !image.Fill)
				continue;
			painter.DrawCell(Rect(sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]),
				Rect(x[column], y[row], x[column + 1] - x[column], y[row + 1] - y[row]));
		}
	}
}
