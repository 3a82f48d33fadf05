/*
 * Keeps positions, sizes and rectangles as plain doubles, a rectangle being a corner plus an
 * extent with its far edges computed on demand. Nothing is checked or normalised, so a negative
 * extent is stored as given.
 */
#pragma once

// Toolkit geometry in device-independent units; a canvas converts them to device pixels with its dpi scale.
// The fields are lower case (x, y, width, height) like the drawing formulas that use them.

struct Point
{
	Point() = default;
	Point(double x, double y) : x(x), y(y) {}

	double x = 0.0;
	double y = 0.0;

	Point& operator+=(const Point& p) { x += p.x; y += p.y; return *this; }
	Point& operator-=(const Point& p) { x -= p.x; y -= p.y; return *this; }
};

inline Point operator+(const Point& a, const Point& b) { return Point(a.x + b.x, a.y + b.y); }
inline Point operator-(const Point& a, const Point& b) { return Point(a.x - b.x, a.y - b.y); }
inline Point operator*(const Point& p, double s) { return Point(p.x * s, p.y * s); }
// The doubles are compared exactly, without tolerance: a coordinate computed as 0.1 + 0.2 does not
// equal 0.3.
inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

struct Size
{
	Size() = default;
	Size(double width, double height) : width(width), height(height) {}

	double width = 0.0;
	double height = 0.0;
};

inline bool operator==(const Size& a, const Size& b) { return a.width == b.width && a.height == b.height; }

struct Rect
{
	Rect() = default;
	Rect(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}
	Rect(const Point& p, const Size& s) : x(p.x), y(p.y), width(s.width), height(s.height) {}

	// Edges 10, 20, 30, 50 give width 20 and height 30; swapped edges are not reordered.
	static Rect FromEdges(double left, double top, double right, double bottom) { return Rect(left, top, right - left, bottom - top); }

	double x = 0.0;
	double y = 0.0;
	double width = 0.0;
	double height = 0.0;

	Point Pos() const { return Point(x, y); }
	Size GetSize() const { return Size(width, height); }
	double Right() const { return x + width; }
	double Bottom() const { return y + height; }

	// Left and top edges are inside, right and bottom ones outside: with x 0 and width 10, 10
	// belongs to a neighbour starting there. A zero or negative extent contains nothing.
	bool Contains(const Point& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

inline bool operator==(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }
