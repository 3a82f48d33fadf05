#include "Render/SpanBuffer.h"

#include "Utils/BoundingBox.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Truncation toward zero of a screen coordinate, kept well inside int range (a point at w = 0 maps to
	// an infinite or undefined coordinate).
	int TruncCoord(float value)
	{
		if (!(value > -1.0e6f))
			return -1000000;
		if (value > 1.0e6f)
			return 1000000;
		return static_cast<int>(value);
	}

	int16_t ClampColumn(int x)
	{
		return static_cast<int16_t>(std::clamp(x, 0, SpanBuffer::Width));
	}

	// The words of a row that columns [x0, x1) fall in, the bits of its first and last word they take, and
	// the words wholly between those two as a mask of word numbers.
	struct ColumnWords
	{
		int First, Last;
		uint64_t Head, Tail;
		uint32_t Between;
	};

	ColumnWords WordsOf(int x0, int x1)
	{
		int first = x0 >> 6, last = (x1 - 1) >> 6;
		uint32_t between = last - first > 1 ? uint32_t(((uint64_t(1) << (last - first - 1)) - 1) << (first + 1)) : 0;
		return { first, last, ~uint64_t(0) << (x0 & 63), ~uint64_t(0) >> (63 - ((x1 - 1) & 63)), between };
	}

	// How far past the screen's sides a corner may lie and still be rasterised where it projects, in half
	// screens from its middle: rows and columns are cut to the screen as they are filled, which covers what
	// clipping at the sides would have left, and coordinates this near keep their precision. A corner
	// farther out, behind the eye's plane or behind the clip plane is clipped.
	constexpr float GuardBand = 4.0f;

	bool NeedsClipping(const vec4& clip, float distance)
	{
		return !(clip.w + clip.z >= 0.0f && distance >= 0.0f && std::fabs(clip.x) <= GuardBand * clip.w && std::fabs(clip.y) <= GuardBand * clip.w);
	}
}

SpanBuffer::SpanBuffer()
{
	// Before a view starts every column is covered.
	RowSpans.reserve(64);
	Coverage.resize(uint64_t(Height) * RowWords);
	std::fill(Coverage.begin(), Coverage.end(), ~uint64_t(0));
	FullWords.resize(Height);
	std::fill(FullWords.begin(), FullWords.end(), ~uint32_t(0));
	BandFull.resize(Height / BandRows);
	std::fill(BandFull.begin(), BandFull.end(), ~uint32_t(0));
	RowLeft.resize(Height);
	RowRight.resize(Height);
}

bool SpanBuffer::AnyClear(int row, int x0, int x1) const
{
	x0 = std::max(x0, 0);
	x1 = std::min(x1, int(Width));
	if (x0 >= x1)
		return false;
	const uint64_t* words = Coverage.data() + uint64_t(row) * RowWords;
	auto [first, last, head, tail, between] = WordsOf(x0, x1);
	if (first == last)
		return (~words[first] & head & tail) != 0;
	if (~words[first] & head)
		return true;
	// The words between are full exactly when their bits are.
	if (~FullWords[uint64_t(row)] & between)
		return true;
	return (~words[last] & tail) != 0;
}

bool SpanBuffer::SetBits(int row, int x0, int x1)
{
	x0 = std::max(x0, 0);
	x1 = std::min(x1, int(Width));
	if (x0 >= x1)
		return false;
	uint64_t* words = Coverage.data() + uint64_t(row) * RowWords;
	uint32_t& full = FullWords[uint64_t(row)];
	auto [first, last, head, tail, between] = WordsOf(x0, x1);
	uint32_t wasFull = full;
	uint64_t cleared = 0;
	auto set = [&](int w, uint64_t bits) {
		cleared |= bits & ~words[w];
		words[w] |= bits;
		if (words[w] == ~uint64_t(0))
			full |= uint32_t(1) << w;
	};
	if (first == last)
		set(first, head & tail);
	else
	{
		set(first, head);
		// A word between is full exactly when its bit in full is: only the others change.
		for (uint32_t open = between & ~full; open; open &= open - 1)
		{
			words[__builtin_ctz(open)] = ~uint64_t(0);
			cleared = 1;
		}
		full |= between;
		set(last, tail);
	}
	if (full != wasFull)
	{
		int band = row / BandRows;
		uint32_t all = ~uint32_t(0);
		for (int r = band * BandRows; r < (band + 1) * BandRows; r++)
			all &= FullWords[uint64_t(r)];
		BandFull[uint64_t(band)] = all;
	}
	return cleared != 0;
}

void SpanBuffer::Reset(const mat4& worldToClip, const Array<SpanPiece>& windows, const vec4& clipPlane)
{
	WorldToClip = worldToClip;
	Planes = FrustumPlanes(worldToClip);
	ClipPlane = clipPlane;
	Started = true;
	std::fill(Coverage.begin(), Coverage.end(), uint64_t(0));
	std::fill(FullWords.begin(), FullWords.end(), uint32_t(0));
	std::fill(BandFull.begin(), BandFull.end(), uint32_t(0));
	if (windows.empty())
		return;
	uint64_t next = 0;
	for (int r = 0; r < Height; r++)
	{
		// A piece of a row already passed came out of order and is never used.
		while (next < windows.size() && windows[next].Row < r)
			next++;
		int16_t h = 0;
		while (next < windows.size() && windows[next].Row == r)
		{
			InsertSpan(r, h, windows[next].Start, true);
			h = windows[next].End;
			next++;
		}
		InsertSpan(r, h, Width, true);
	}
}

bool SpanBuffer::RowHasGap(int row, int16_t x0, int16_t x1) const
{
	return AnyClear(row, x0, x1);
}

bool SpanBuffer::InsertSpan(int row, int16_t x0, int16_t x1, bool occlude)
{
	if (x0 >= x1)
		return false;
	if (!occlude)
		return RowHasGap(row, x0, x1);
	SpanInserts++;
	if (!Started)
		return false;
	if (Recording)
		RecordClearRuns(row, std::max(int(x0), 0), std::min(int(x1), int(Width)));
	return SetBits(row, x0, x1);
}

namespace
{
	// The first column from x on, below x1, whose bit in a row's words is set (or clear): x1 when there is none.
	int NextColumn(const uint64_t* words, int x, int x1, bool set)
	{
		while (x < x1)
		{
			uint64_t bits = (set ? words[x >> 6] : ~words[x >> 6]) & (~uint64_t(0) << (x & 63));
			if (bits)
				return std::min(x1, (x & ~63) + __builtin_ctzll(bits));
			x = (x & ~63) + 64;
		}
		return x1;
	}
}

void SpanBuffer::RecordClearRuns(int row, int x0, int x1)
{
	const uint64_t* words = Coverage.data() + uint64_t(row) * RowWords;
	for (int x = NextColumn(words, x0, x1, false); x < x1;)
	{
		int end = NextColumn(words, x, x1, true);
		Pieces.push_back({ row, int16_t(x), int16_t(end) });
		x = NextColumn(words, end, x1, false);
	}
}

const Array<Span>& SpanBuffer::GetRow(int row) const
{
	RowSpans.clear();
	if (!Started)
		return RowSpans;
	// The runs of set bits, the first merged into the left sentinel when it starts at column 0 and the last
	// into the right one when it ends at the last column.
	const uint64_t* words = Coverage.data() + uint64_t(row) * RowWords;
	RowSpans.push_back({ -32768, 0 });
	for (int x = NextColumn(words, 0, Width, true); x < Width;)
	{
		int end = NextColumn(words, x, Width, false);
		if (x == 0)
			RowSpans.back().End = int16_t(end);
		else
			RowSpans.push_back({ int16_t(x), int16_t(end) });
		x = NextColumn(words, end, Width, true);
	}
	if (RowSpans.back().End == Width)
		RowSpans.back().End = 32767;
	else
		RowSpans.push_back({ Width, 32767 });
	return RowSpans;
}

bool SpanBuffer::IsBoxVisible(const BoundingBox& box) const
{
	int mask = FrustumTestBoxMask(Planes, box);
	if (mask < 0)
		return false;
	if (mask & (1 << FrustumPlanes::Near))
		return true;
	float minX = 1.0e30f, maxX = -1.0e30f, minY = 1.0e30f, maxY = -1.0e30f;
	for (int k = 0; k < 8; k++)
	{
		vec3 corner((k & 1) ? box.Max.x : box.Min.x, (k & 2) ? box.Max.y : box.Min.y, (k & 4) ? box.Max.z : box.Min.z);
		ScreenPoint p = ToScreen(WorldToClip * vec4(corner, 1.0f));
		minX = std::min(minX, p.X);
		maxX = std::max(maxX, p.X);
		minY = std::min(minY, p.Y);
		maxY = std::max(maxY, p.Y);
	}
	if (mask & (1 << FrustumPlanes::Left))
		minX = 0.0f;
	if (mask & (1 << FrustumPlanes::Right))
		maxX = float(Width);
	int y0 = (mask & (1 << FrustumPlanes::Top)) ? 0 : std::max(0, TruncCoord(minY + 0.5f));
	int y1 = (mask & (1 << FrustumPlanes::Bottom)) ? Height : std::min(Height, TruncCoord(maxY + 0.5f));
	if (y0 >= y1)
		return false;
	int16_t x0 = ClampColumn(TruncCoord(minX));
	int16_t x1 = ClampColumn(TruncCoord(maxX));
	if (x1 <= x0)
		return false;
	return AnyClearIn(y0, y1, x0, x1);
}

bool SpanBuffer::AnyClearIn(int y0, int y1, int x0, int x1) const
{
	x0 = std::max(x0, 0);
	x1 = std::min(x1, int(Width));
	if (x0 >= x1)
		return false;
	// The run's words, every one full in each row of a band: the band is covered there.
	int first = x0 >> 6, last = (x1 - 1) >> 6;
	uint32_t words = uint32_t(((uint64_t(1) << (last - first + 1)) - 1) << first);
	for (int row = std::max(y0, 0); row < y1;)
	{
		if ((row & (BandRows - 1)) == 0 && row + BandRows <= y1 && (BandFull[uint64_t(row / BandRows)] & words) == words)
		{
			row += BandRows;
			continue;
		}
		if (AnyClear(row, x0, x1))
			return true;
		row++;
	}
	return false;
}

bool SpanBuffer::DrawPolygon(const vec3* points, int count, bool occlude)
{
	if (count < 3)
		return false;
	Polygons++;
	if (Vertices.size() < uint64_t(count))
	{
		Vertices.resize(uint64_t(count));
		Screen.resize(uint64_t(count));
	}
	// Every corner is projected once, for the rectangle test and the rows, when all lie in front of the eye.
	bool projected = true, unclipped = true;
	ScreenRect bounds;
	for (int i = 0; i < count; i++)
	{
		const vec3& p = points[i];
		ClipVertex& v = Vertices[uint64_t(i)];
		v = { WorldToClip * vec4(p, 1.0f), ClipPlane.x * p.x + ClipPlane.y * p.y + ClipPlane.z * p.z + ClipPlane.w };
		if (v.Clip.w > 1.0e-3f)
		{
			ScreenPoint s = ToScreen(v.Clip);
			Screen[uint64_t(i)] = s;
			bounds.Left = std::min(bounds.Left, s.X);
			bounds.Right = std::max(bounds.Right, s.X);
			bounds.Top = std::min(bounds.Top, s.Y);
			bounds.Bottom = std::max(bounds.Bottom, s.Y);
		}
		else
			projected = false;
		unclipped = unclipped && !NeedsClipping(v.Clip, v.Distance);
	}
	// Most polygons a walk meets lie behind nearer ones: one look at the rectangle around them answers
	// that nothing of them is free, which is all their rasterising would have found, and it changes nothing.
	if (projected && RectangleCovered(bounds))
		return false;
	bool result = false;
	// Pieces are recorded in the order the triangles cover them.
	if (!Recording && projected && unclipped && RasterizeWhole(count, bounds, occlude, result))
		return result;
	for (int i = 2; i < count; i++)
	{
		if (DrawTriangle(Vertices[0], Vertices[uint64_t(i - 1)], Vertices[uint64_t(i)], occlude))
			result = true;
	}
	return result;
}

bool SpanBuffer::RasterizeWhole(int count, const ScreenRect& bounds, bool occlude, bool& result)
{
	// Convex: every corner turns the same way (flat corners aside), and going round, the edges turn from
	// going down to going up at most twice. A polygon that crosses itself, a star, turns one way at every
	// corner too but winds round more than once.
	int turns = 0, rising = 0, changes = 0;
	for (int i = 0; i < count; i++)
	{
		const ScreenPoint& a = Screen[uint64_t(i)];
		const ScreenPoint& b = Screen[uint64_t((i + 1) % count)];
		const ScreenPoint& c = Screen[uint64_t((i + 2) % count)];
		float cross = (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
		int turn = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
		if (turn != 0 && turns != 0 && turn != turns)
			return false;
		if (turn != 0)
			turns = turn;
		int rise = b.Y > a.Y ? 1 : (b.Y < a.Y ? -1 : 0);
		if (rise != 0 && rising != 0 && rise != rising && ++changes > 2)
			return false;
		if (rise != 0)
			rising = rise;
	}
	Triangles += count - 2;
	int yStart = std::max(0, TruncCoord(bounds.Top + 0.5f));
	int yEnd = std::min(TruncCoord(bounds.Bottom + 0.5f), Height);
	result = false;
	if (yStart >= yEnd)
		return true;
	for (int y = yStart; y < yEnd; y++)
	{
		RowLeft[uint64_t(y)] = 1 << 30;
		RowRight[uint64_t(y)] = -(1 << 30);
	}
	// Each edge gives the rows between its ends the column a triangle on it would: from its upper end,
	// by its slope, at the row's middle, plus a half.
	float left = bounds.Left + 0.5f, right = bounds.Right + 0.5f;
	for (int i = 0; i < count; i++)
	{
		ScreenPoint a = Screen[uint64_t(i)], b = Screen[uint64_t((i + 1) % count)];
		if (b.Y < a.Y)
			std::swap(a, b);
		int y0 = std::max(0, TruncCoord(a.Y + 0.5f));
		int y1 = std::min(TruncCoord(b.Y + 0.5f), Height);
		if (y0 >= y1)
			continue;
		float slope = (b.X - a.X) / (b.Y - a.Y);
		for (int y = y0; y < y1; y++)
		{
			int x = TruncCoord(std::clamp((float(y) + 0.5f - a.Y) * slope + a.X + 0.5f, left, right));
			RowLeft[uint64_t(y)] = std::min(RowLeft[uint64_t(y)], x);
			RowRight[uint64_t(y)] = std::max(RowRight[uint64_t(y)], x);
		}
	}
	// Nothing records here (the caller made sure), so a row goes straight to its bits; a test for a gap is
	// answered by the first row that has one.
	for (int y = yStart; y < yEnd; y++)
	{
		if (RowLeft[uint64_t(y)] > RowRight[uint64_t(y)])
			continue;
		if (InsertSpan(y, ClampColumn(RowLeft[uint64_t(y)]), ClampColumn(RowRight[uint64_t(y)]), occlude))
		{
			result = true;
			if (!occlude)
				break;
		}
	}
	return true;
}

bool SpanBuffer::RectangleCovered(const ScreenRect& bounds) const
{
	// With every vertex in front of the eye, the polygon projects into the hull of its projected vertices
	// and clipping only takes from that. The rasteriser's rows and columns are coordinates plus a half,
	// truncated; one more on each side keeps the rectangle around everything it could touch.
	int y0 = std::max(0, TruncCoord(bounds.Top + 0.5f) - 1), y1 = std::min(int(Height), TruncCoord(bounds.Bottom + 0.5f) + 1);
	int x0 = std::clamp(TruncCoord(bounds.Left + 0.5f) - 1, 0, int(Width));
	int x1 = std::clamp(TruncCoord(bounds.Right + 0.5f) + 2, 0, int(Width));
	return !AnyClearIn(y0, y1, x0, x1);
}

Array<SpanPiece> SpanBuffer::GetVisibleSpans(const vec3* points, int count)
{
	Pieces.clear();
	Recording = true;
	DrawPolygon(points, count, true);
	Recording = false;
	return Pieces;
}

SpanBuffer::ScreenPoint SpanBuffer::ToScreen(const vec4& clip)
{
	return { (clip.x / clip.w + 1.0f) * (Width * 0.5f), (1.0f - clip.y / clip.w) * (Height * 0.5f) };
}

bool SpanBuffer::DrawTriangle(const ClipVertex& v0, const ClipVertex& v1, const ClipVertex& v2, bool occlude)
{
	Triangles++;
	const ClipVertex* corners[3] = { &v0, &v1, &v2 };
	// The six values that must not be negative: inside the frustum's side and near planes, and on the
	// positive side of the view's clip plane. A triangle whose corners lie in front of the eye and the clip
	// plane and within the guard band is rasterised as it projects; any other is clipped against all six.
	float values[3][6];
	bool clipped = false;
	for (int k = 0; k < 3; k++)
	{
		const vec4& c = corners[k]->Clip;
		float* v = values[k];
		v[0] = c.w + c.x;
		v[1] = c.w - c.x;
		v[2] = c.w + c.y;
		v[3] = c.w - c.y;
		v[4] = c.w + c.z;
		v[5] = corners[k]->Distance;
		clipped = clipped || NeedsClipping(c, corners[k]->Distance);
	}
	if (!clipped)
		return RasterizeTriangle(ToScreen(v0.Clip), ToScreen(v1.Clip), ToScreen(v2.Clip), occlude);

	// Clip as a polygon of barycentric weights, so only the final vertices are interpolated.
	vec3* input = ClipBuffers[0];
	vec3* output = ClipBuffers[1];
	input[0] = vec3(1.0f, 0.0f, 0.0f);
	input[1] = vec3(0.0f, 1.0f, 0.0f);
	input[2] = vec3(0.0f, 0.0f, 1.0f);
	int count = 3;
	for (int plane = 0; plane < 6; plane++)
	{
		auto value = [&](const vec3& b) { return b.x * values[0][plane] + b.y * values[1][plane] + b.z * values[2][plane]; };
		int emitted = 0;
		for (int i = 0; i < count; i++)
		{
			const vec3& q = input[i];
			const vec3& a = input[(i + 1) % count];
			float dq = value(q);
			float da = value(a);
			if (dq < 0.0f && da < 0.0f)
				continue;
			float t0 = 0.0f;
			if (emitted < 15)
			{
				if (dq >= 0.0f)
					output[emitted++] = q;
				else
				{
					t0 = std::max(0.0f, -dq / (da - dq));
					output[emitted++] = q + (a - q) * t0;
				}
			}
			if (da < 0.0f && emitted < 16)
			{
				float t1 = std::min(1.0f, dq / (dq - da));
				if (t1 != 1.0f && t1 > t0)
					output[emitted++] = q + (a - q) * t1;
			}
		}
		if (emitted == 0)
			return false;
		std::swap(input, output);
		count = emitted;
	}

	ScreenPoint screen[16];
	for (int i = 0; i < count; i++)
	{
		const vec3& b = input[i];
		screen[i] = ToScreen(v0.Clip * b.x + v1.Clip * b.y + v2.Clip * b.z);
	}
	bool result = false;
	for (int i = 1; i + 1 < count; i++)
	{
		if (RasterizeTriangle(screen[0], screen[i], screen[i + 1], occlude))
			result = true;
	}
	return result;
}

bool SpanBuffer::RasterizeTriangle(ScreenPoint a, ScreenPoint b, ScreenPoint c, bool occlude)
{
	if (b.Y < a.Y)
		std::swap(a, b);
	if (c.Y < b.Y)
		std::swap(b, c);
	if (b.Y < a.Y)
		std::swap(a, b);
	int yStart = std::max(0, TruncCoord(a.Y + 0.5f));
	int yEnd = std::min(TruncCoord(c.Y + 0.5f), Height);
	if (yStart >= yEnd)
		return false;
	int yMid = std::min(TruncCoord(b.Y + 0.5f), Height);
	float mAC = (c.X - a.X) / (c.Y - a.Y);
	// A row's ends stay within the triangle's columns: the rows are whole and the edges' ends are not, so
	// the row at the end of a nearly flat edge would reach past the edge's end by the steep slope times
	// that difference.
	float left = std::min({ a.X, b.X, c.X }) + 0.5f, right = std::max({ a.X, b.X, c.X }) + 0.5f;
	bool result = false;
	auto row = [&](int y, const ScreenPoint& from, float slope) {
		float xl = std::clamp((float(y) + 0.5f - a.Y) * mAC + a.X + 0.5f, left, right);
		float xs = std::clamp((float(y) + 0.5f - from.Y) * slope + from.X + 0.5f, left, right);
		int xa = TruncCoord(xl), xb = TruncCoord(xs);
		if (InsertSpan(y, ClampColumn(std::min(xa, xb)), ClampColumn(std::max(xa, xb)), occlude))
			result = true;
	};
	if (yStart < yMid)
	{
		float mAB = (b.X - a.X) / (b.Y - a.Y);
		for (int y = yStart; y < yMid; y++)
			row(y, a, mAB);
	}
	int yLow = std::max(yStart, yMid);
	if (yLow < yEnd)
	{
		float mBC = (c.X - b.X) / (c.Y - b.Y);
		for (int y = yLow; y < yEnd; y++)
			row(y, b, mBC);
	}
	return result;
}
