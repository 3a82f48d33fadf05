/*
 * Turns drawing calls in device-independent units into pixel calls on the primitives a derived
 * canvas supplies. Boxes, lines and images get the origin, the dpi scale and rounding here. Lines
 * are also cut against the innermost clip, while for tiles the clip is left to the primitives,
 * which read it through GetPixelClip. Begin has to run before a frame's drawing, since it
 * refreshes the scale and pixel size used throughout.
 */
#include "VeltrinWidgets/Core/Canvas.h"
#include "VeltrinWidgets/Core/DisplayWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
	// Unit-to-pixel conversion: halves round away from zero, the result goes to the primitives as a float.
	float Px(double value)
	{
		return static_cast<float>(std::round(value));
	}

	const Colorf White(1.0f, 1.0f, 1.0f, 1.0f);

	// Segments shorter than this along an axis are not clipped along it (the division would be unstable).
	constexpr double MinClipExtent = 0.0001;

	// round() (halves away from zero) of a double as a bounded int; NaN gives 0.
	int RoundToInt(double v)
	{
		constexpr double limit = double(1 << 30);
		if (!(v == v))
			return 0;
		return int(std::clamp(std::round(v), -limit, limit));
	}
}

Canvas::~Canvas() = default;

void Canvas::Attach(DisplayWindow* window)
{
	Window = window;
	DpiScale = window ? window->GetDpiScale() : 1.0;
	const uint32_t white = 0xFFFFFFFF;
	WhiteTexture.reset();
	WhiteTexture = CreateTexture(1, 1, &white, ImageFormat::B8G8R8A8);
}

void Canvas::Begin(const Colorf&)
{
	if (Window)
	{
		DpiScale = Window->GetDpiScale();
		PixelWidth = std::max(Window->GetPixelWidth(), 0);
		PixelHeight = std::max(Window->GetPixelHeight(), 0);
	}
	else
	{
		PixelWidth = 32;
		PixelHeight = 32;
		DpiScale = 1.0;
	}
}

void Canvas::PushClip(const Rect& rect)
{
	if (ClipStack.empty())
	{
		ClipStack.push_back(rect);
		return;
	}

	const Rect& top = ClipStack.back();
	double x = rect.x + Origin.x;
	double y = rect.y + Origin.y;
	double left = std::max(top.x, x);
	double topEdge = std::max(top.y, y);
	double right = std::min(top.x + top.width, x + rect.width);
	double bottom = std::min(top.y + top.height, y + rect.height);
	// An empty intersection is pushed too, so the caller's PopClip still finds its own entry, and
	// clips nested inside it come out empty as well.
	if (right > left && bottom > topEdge)
		ClipStack.push_back(Rect(left, topEdge, right - left, bottom - topEdge));
	else
		ClipStack.push_back(Rect(0.0, 0.0, 0.0, 0.0));
}

void Canvas::PopClip()
{
	// An unpaired pop is a caller error; it must not corrupt the stack.
	if (!ClipStack.empty())
		ClipStack.pop_back();
}

Canvas::PixelClip Canvas::GetPixelClip() const
{
	if (ClipStack.empty())
		return { 0, 0, PixelWidth, PixelHeight };

	const Rect& c = ClipStack.back();
	double s = DpiScale;
	PixelClip clip;
	// The result can be inverted, so users must treat Left >= Right as empty: at scale 1, a clip
	// from -20 to -10 gives Left 0 and Right -10.
	clip.Left = c.x * s < 0.0 ? 0 : RoundToInt(c.x * s);
	clip.Top = c.y * s < 0.0 ? 0 : RoundToInt(c.y * s);
	clip.Right = RoundToInt(std::min(double(PixelWidth), (c.x + c.width) * s));
	clip.Bottom = RoundToInt(std::min(double(PixelHeight), (c.y + c.height) * s));
	return clip;
}

Rect Canvas::ToPixels(const Rect& box) const
{
	double s = DpiScale;
	// Position and size are rounded separately, so equal boxes stay equal wherever they stand: at
	// scale 1.25 a width of 10 is always 13 pixels.
	return Rect(Px((Origin.x + box.x) * s), Px((Origin.y + box.y) * s), Px(box.width * s), Px(box.height * s));
}

void Canvas::FillRect(const Rect& rect, const Colorf& color)
{
	Rect p = ToPixels(rect);
	FillTile(float(p.x), float(p.y), float(p.width), float(p.height), color);
}

namespace
{
	// Clips the segment a-b against the interval [low, high] of one axis. Get reads the clipped axis,
	// Other the other one. Returns false when nothing is left.
	template<typename Get, typename Other>
	bool ClipAxis(Point& a, Point& b, double low, double high, Get get, Other other)
	{
		// Order by the axis, the first point staying first on a tie.
		if (get(b) < get(a))
			std::swap(a, b);
		if (get(b) < low || get(a) >= high)
			return false;
		if (get(a) < low)
		{
			if (std::abs(get(b) - get(a)) < MinClipExtent)
				return false;
			// The other coordinate moves first, because the formula needs the uncut axis value.
			// Cutting (0,0)-(10,20) at x = 5 adds 20 * 5 / 10, giving (5,10).
			other(a) += (other(b) - other(a)) * (low - get(a)) / (get(b) - get(a));
			get(a) = low;
		}
		if (get(b) > high)
		{
			if (std::abs(get(b) - get(a)) < MinClipExtent)
				return false;
			other(b) += (other(b) - other(a)) * (high - get(b)) / (get(b) - get(a));
			get(b) = high;
		}
		return true;
	}

	double& X(Point& p) { return p.x; }
	double& Y(Point& p) { return p.y; }
}

void Canvas::Line(const Point& from, const Point& to, const Colorf& color)
{
	Point a = from + Origin;
	Point b = to + Origin;

	if (!ClipStack.empty())
	{
		const Rect& c = ClipStack.back();
		if (!ClipAxis(a, b, c.x, c.x + c.width, X, Y))
			return;
		if (!ClipAxis(a, b, c.y, c.y + c.height, Y, X))
			return;
		// Interpolation can leave an end slightly outside the clip through rounding; this pulls it
		// back in.
		for (Point* p : { &a, &b })
		{
			p->x = std::max(std::min(p->x, c.x + c.width), c.x);
			p->y = std::max(std::min(p->y, c.y + c.height), c.y);
		}
		// A segment that only touches the clip's edge can shrink to a point, which is not drawn.
		if (a == b)
			return;
	}

	double s = DpiScale;
	// Upright and level lines become tiles one unit thick, centred on the line: at scale 2, x = 10
	// starts at pixel 19 and is 2 wide.
	if (a.x == b.x)
	{
		double ya = std::min(a.y, b.y);
		double yb = std::max(a.y, b.y);
		FillTile(Px((a.x - 0.5) * s), Px(ya * s), float(s), Px((yb - ya) * s), color);
	}
	else if (a.y == b.y)
	{
		double xa = std::min(a.x, b.x);
		double xb = std::max(a.x, b.x);
		FillTile(Px(xa * s), Px((a.y - 0.5) * s), Px((xb - xa) * s), float(s), color);
	}
	else
	{
		DrawLineAntialiased(Px(a.x * s), Px(a.y * s), Px(b.x * s), Px(b.y * s), color);
	}
}

CanvasTexture* Canvas::GetImageTexture(const std::shared_ptr<Image>& image)
{
	// The key is the image's identity, and holding the shared pointer keeps its address from being
	// reused. Since the texture is a copy, later changes to the image's pixels do not show.
	auto it = ImageTextures.find(image);
	if (it != ImageTextures.end())
		return it->second.get();
	std::unique_ptr<CanvasTexture> texture = CreateTexture(image->GetWidth(), image->GetHeight(), image->GetData(), image->GetFormat());
	// Taken before the move; the texture itself stays put when the map grows.
	CanvasTexture* result = texture.get();
	ImageTextures.emplace(image, std::move(texture));
	return result;
}

void Canvas::DrawImage(const std::shared_ptr<Image>& image, const Point& pos)
{
	if (!image)
		return;
	CanvasTexture* t = GetImageTexture(image);
	double s = DpiScale;
	// One texel covers one unit, so at scale 1.5 an image 16 wide fills 24 pixels while still
	// reading 16 texels.
	DrawTile(t, Px((Origin.x + pos.x) * s), Px((Origin.y + pos.y) * s), Px(t->Width * s), Px(t->Height * s),
		0.0f, 0.0f, float(t->Width), float(t->Height), White);
}

void Canvas::DrawImage(const std::shared_ptr<Image>& image, const Rect& box)
{
	if (!image)
		return;
	CanvasTexture* t = GetImageTexture(image);
	Rect p = ToPixels(box);
	DrawTile(t, float(p.x), float(p.y), float(p.width), float(p.height), 0.0f, 0.0f, float(t->Width), float(t->Height), White);
}

void Canvas::DrawImage(const std::shared_ptr<Image>& image, const Rect& source, const Rect& box)
{
	if (!image)
		return;
	CanvasTexture* t = GetImageTexture(image);
	Rect p = ToPixels(box);
	// The source box is in texels, so neither origin, scale nor rounding applies to it.
	DrawTile(t, float(p.x), float(p.y), float(p.width), float(p.height),
		float(source.x), float(source.y), float(source.width), float(source.height), White);
}
