#include "VeltrinWidgets/Core/TrueTypeGlyphPath.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

GlyphPath::GlyphPath()
{
	contours.emplace_back();
	contours.back().points.push_back({ 0.0, 0.0 });
}

void GlyphPath::MoveTo(GlyphPathPoint point)
{
	if (!contours.back().segments.empty())
		contours.emplace_back();
	GlyphPathContour& contour = contours.back();
	contour.points.resize(1);
	contour.points[0] = point;
}

void GlyphPath::LineTo(GlyphPathPoint point)
{
	GlyphPathContour& contour = contours.back();
	contour.points.push_back(point);
	contour.segments.push_back(GlyphPathLine);
}

void GlyphPath::QuadTo(GlyphPathPoint control, GlyphPathPoint point)
{
	GlyphPathContour& contour = contours.back();
	contour.points.push_back(control);
	contour.points.push_back(point);
	contour.segments.push_back(GlyphPathQuadratic);
}

void GlyphPath::CubicTo(GlyphPathPoint control1, GlyphPathPoint control2, GlyphPathPoint point)
{
	GlyphPathContour& contour = contours.back();
	contour.points.push_back(control1);
	contour.points.push_back(control2);
	contour.points.push_back(point);
	contour.segments.push_back(GlyphPathCubic);
}

void GlyphPath::Close()
{
	if (contours.back().segments.empty())
		return;
	contours.back().closed = true;
	contours.emplace_back();
	contours.back().points.push_back({ 0.0, 0.0 });
}

/////////////////////////////////////////////////////////////////////////////

void PathFillRasterizer::Rasterize(const GlyphPath& path, uint8_t* buffer, int32_t width, int32_t height, bool keepContents)
{
	if (width <= 0 || height <= 0)
		return;
	if (width > MaxImageSide || height > MaxImageSide)
		throw std::runtime_error("Glyph rasterizer image too large");
	if (!keepContents)
		memset(buffer, 0, (size_t)width * (size_t)height);

	auto rasterizer = std::unique_ptr<PathFillRasterizer>(new PathFillRasterizer(width, height));
	for (const GlyphPathContour& contour : path.contours)
	{
		const std::vector<GlyphPathPoint>& points = contour.points;
		if (points.empty())
			continue;
		rasterizer->StartPoint = rasterizer->CurrentPoint = points[0];
		size_t n = 1;
		for (int32_t kind : contour.segments)
		{
			size_t taken = kind == GlyphPathLine ? 1 : kind == GlyphPathQuadratic ? 2 : kind == GlyphPathCubic ? 3 : 0;
			if (n + taken > points.size())
				break;
			if (kind == GlyphPathLine)
				rasterizer->LineTo(points[n]);
			else if (kind == GlyphPathQuadratic)
				rasterizer->QuadraticTo(points[n], points[n + 1]);
			else if (kind == GlyphPathCubic)
				rasterizer->CubicTo(points[n], points[n + 1], points[n + 2]);
			n += taken;
		}
		if (contour.closed)
			rasterizer->LineTo(rasterizer->StartPoint);
	}
	rasterizer->FillBands(path.fillRule, buffer);
}

PathFillRasterizer::PathFillRasterizer(int32_t width, int32_t height) : Width(width), Height(height)
{
	SubSampleWidth = (width + TileSize - 1) / TileSize * BandSubScanlines;
	SubScanlineCount = (height + TileSize - 1) / TileSize * BandSubScanlines;
	CrossingCounts.resize(SubScanlineCount);
	CrossingStore.reset(new Crossing[(size_t)SubScanlineCount * CrossingCapacity]);
	FirstTouched = SubScanlineCount;
	EndTouched = 0;
}

void PathFillRasterizer::LineTo(GlyphPathPoint point)
{
	GlyphPathPoint from = CurrentPoint;
	CurrentPoint = point;
	if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(point.x) || !std::isfinite(point.y))
		return;

	double x0 = from.x * SubSamples, y0 = from.y * SubSamples;
	double x1 = point.x * SubSamples, y1 = point.y * SubSamples;
	double dy = y1 - y0;
	if (dy >= -DBL_EPSILON && dy <= DBL_EPSILON)
		return; // horizontal edges cross no sample line

	// A sample line s = i + 0.5 is crossed when min(y0, y1) < s <= max(y0, y1). Both ends are
	// clamped to the list range before converting, which keeps far-away edges defined.
	double firstLine = std::clamp(std::floor(std::min(y0, y1) + 0.5), 0.0, (double)SubScanlineCount);
	double endLine = std::clamp(std::floor(std::max(y0, y1) - 0.5) + 1.0, 0.0, (double)SubScanlineCount);
	int32_t first = (int32_t)firstLine;
	int32_t end = (int32_t)endLine;
	FirstTouched = std::min(FirstTouched, first);
	EndTouched = std::max(EndTouched, end);

	bool up = y0 > y1;
	double inverseDy = 1.0 / dy;
	// Crossings far outside the image are pulled to just outside it: that keeps their order and
	// the spans they bound inside the image, and every later conversion to an integer defined.
	double minX = -2.0 * SubSamples, maxX = SubSampleWidth + 2.0 * SubSamples;
	for (int32_t i = first; i < end; i++)
	{
		double sampleY = (double)((float)i + 0.5f);
		double x = (sampleY - y0) * (x1 - x0) * inverseDy + x0;
		x = std::isnan(x) ? minX : std::clamp(x, minX, maxX);

		AddCrossing(i, { x, up });
	}
}

// Sorted insertion: a new crossing lands before older crossings of equal x.
void PathFillRasterizer::AddCrossing(int32_t line, Crossing crossing)
{
	if (CrossingCounts[line] == CrossingCapacity)
		GrowCrossingLists();
	Crossing* list = CrossingStore.get() + (size_t)line * CrossingCapacity;
	size_t k = CrossingCounts[line]++;
	while (k > 0 && list[k - 1].x >= crossing.x)
	{
		list[k] = list[k - 1];
		k--;
	}
	list[k] = crossing;
}

void PathFillRasterizer::GrowCrossingLists()
{
	size_t capacity = CrossingCapacity * 2;
	std::unique_ptr<Crossing[]> store(new Crossing[(size_t)SubScanlineCount * capacity]);
	for (size_t line = 0; line < (size_t)SubScanlineCount; line++)
		std::copy_n(CrossingStore.get() + line * CrossingCapacity, CrossingCounts[line], store.get() + line * capacity);
	CrossingStore = std::move(store);
	CrossingCapacity = capacity;
}

void PathFillRasterizer::QuadraticTo(GlyphPathPoint control, GlyphPathPoint point)
{
	GlyphPathPoint p0 = CurrentPoint;
	GlyphPathPoint c1 = { p0.x + (2.0 / 3.0) * (control.x - p0.x), p0.y + (2.0 / 3.0) * (control.y - p0.y) };
	GlyphPathPoint c2 = { control.x + (1.0 / 3.0) * (point.x - control.x), control.y + (1.0 / 3.0) * (point.y - control.y) };
	CubicTo(c1, c2, point);
}

void PathFillRasterizer::CubicTo(GlyphPathPoint control1, GlyphPathPoint control2, GlyphPathPoint point)
{
	GlyphPathPoint p0 = CurrentPoint;
	auto distance = [](GlyphPathPoint a, GlyphPathPoint b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); };
	double length = distance(p0, control1) + distance(control1, control2) + distance(control2, point);
	if (!std::isfinite(length))
	{
		CurrentPoint = point;
		return;
	}

	// Flattened into straight pieces: at least 4, more for longer curves. The cap only bounds
	// the work for absurd coordinates; curves inside any image stay well below it.
	const double maxPieces = 65536.0;
	double pieces = std::ceil(std::sqrt((length / 5.0) * (length / 5.0) * (double)0.3f + 10.0));
	int n = (int)std::min(pieces, maxPieces);
	for (int k = 1; k <= n; k++)
	{
		double t = (double)k / n;
		double s = 1.0 - t;
		GlyphPathPoint p[4] = { p0, control1, control2, point };
		for (int pass = 3; pass > 0; pass--)
		{
			for (int j = 0; j < pass; j++)
				p[j] = { p[j].x * s + p[j + 1].x * t, p[j].y * s + p[j + 1].y * t };
		}
		LineTo(k == n ? point : p[0]);
	}
}

void PathFillRasterizer::FillBands(int32_t fillRule, uint8_t* buffer)
{
	if (SubScanlineCount == 0)
		return;
	int32_t bandBegin = FirstTouched / BandSubScanlines * BandSubScanlines;
	int32_t bandEnd = (EndTouched + BandSubScanlines - 1) / BandSubScanlines * BandSubScanlines;
	for (int32_t b = bandBegin; b < bandEnd; b += BandSubScanlines)
	{
		int32_t xmin = INT32_MAX, xmax = 0;
		for (int k = 0; k < BandSubScanlines; k++)
		{
			SpanIterator& it = Spans[k];
			it = SpanIterator();
			it.crossings = CrossingStore.get() + (size_t)(b + k) * CrossingCapacity;
			it.crossingCount = CrossingCounts[b + k];
			it.fillRule = fillRule;
			NextSpan(it);
			if (it.crossingCount != 0)
			{
				xmin = std::min(xmin, (int32_t)it.crossings[0].x);
				xmax = std::max(xmax, (int32_t)it.crossings[it.crossingCount - 1].x);
			}
		}
		xmin = std::max(xmin, 0);
		xmax = std::min(xmax, SubSampleWidth);

		int32_t py = b / SubSamples;
		int32_t rows = std::min(py + TileSize, Height) - py;
		for (int32_t x = xmin / SubSamples * SubSamples; x < xmax; x += BandSubScanlines)
		{
			TileResult result = FillTile(x);
			int32_t px = x / SubSamples;
			int32_t columns = std::min(px + TileSize, Width) - px;
			if (result == TileEmpty || columns <= 0 || rows <= 0)
				continue;
			for (int32_t j = 0; j < rows; j++)
			{
				uint8_t* line = buffer + (size_t)(py + j) * Width + px;
				if (result == TileFull)
				{
					memset(line, 255, columns);
					continue;
				}
				const uint8_t* tileLine = Tile + j * TileSize;
				for (int32_t i = 0; i < columns; i++)
					line[i] = (uint8_t)std::min(255, line[i] + tileLine[i]);
			}
		}
	}
}

void PathFillRasterizer::NextSpan(SpanIterator& it)
{
	const Crossing* c = it.crossings;
	size_t m = it.crossingCount;
	if (it.nextIndex + 1 >= m)
	{
		it.valid = false;
		return;
	}

	size_t index = it.nextIndex;
	it.start = (int32_t)(c[index].x + 0.5);
	if (it.fillRule == 0)
	{
		it.end = (int32_t)(c[index + 1].x - 0.5) + 1;
		it.nextIndex = index + 2;
		it.valid = true;
		return;
	}

	it.winding += c[index].up ? 1 : -1;
	for (size_t j = index + 1;; j++)
	{
		it.end = (int32_t)(c[j].x - 0.5) + 1;
		it.winding += c[j].up ? 1 : -1;
		it.nextIndex = j + 1;
		if (it.winding == 0)
		{
			it.valid = true;
			return;
		}
		if (it.nextIndex == m)
		{
			it.valid = false;
			return;
		}
	}
}

PathFillRasterizer::TileResult PathFillRasterizer::FillTile(int32_t x0)
{
	const int32_t tileWidth = BandSubScanlines; // sub-sample columns of one tile
	bool full = true;
	for (const SpanIterator& it : Spans)
	{
		if (!it.valid || it.start > x0 || it.end <= x0 + tileWidth - 2)
		{
			full = false;
			break;
		}
	}
	if (full)
		return TileFull;

	memset(Tile, 0, sizeof(Tile));
	bool touched = false;
	for (int k = 0; k < BandSubScanlines; k++)
	{
		SpanIterator& it = Spans[k];
		uint8_t* tileLine = Tile + (k / SubSamples) * TileSize;
		while (it.valid)
		{
			if (it.start > x0 + tileWidth - 1)
				break;
			int32_t s = std::max(it.start, x0);
			int32_t e = std::min(it.end, x0 + tileWidth);
			if (s >= e)
			{
				NextSpan(it);
				continue;
			}
			// Every sample adds 4; whole pixels at once, saturating at 255.
			for (int32_t column = s; column < e;)
			{
				int32_t pixel = (column - x0) / SubSamples;
				int32_t pixelEnd = std::min(e, x0 + (pixel + 1) * SubSamples);
				tileLine[pixel] = (uint8_t)std::min(255, tileLine[pixel] + 4 * (pixelEnd - column));
				column = pixelEnd;
			}
			touched = true;
			it.start = e;
		}
	}
	return touched ? TilePartial : TileEmpty;
}
