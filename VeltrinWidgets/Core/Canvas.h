#pragma once

#include "VeltrinWidgets/Core/Colorf.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/Rect.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class DisplayWindow;
class Font;
class CanvasFontGroup;

// A texture made by one canvas for its own use; each canvas implementation derives its own kind.
class CanvasTexture
{
public:
	virtual ~CanvasTexture() = default;

	int Width = 0;
	int Height = 0;
};

// Vertical metrics of a font, in units.
struct FontMetrics
{
	double Ascent = 0.0;
	double Descent = 0.0;
	double ExternalLeading = 0.0;
	double Height = 0.0;
};

// Where one line of text sits, in units from the line's top.
struct TextLineBox
{
	double Top = 0.0;
	double Baseline = 0.0;
	double Bottom = 0.0;
};

// The toolkit's drawing surface. The public operations take device-independent units, add the origin,
// scale by the dpi scale, round to whole device pixels and hand the result to the primitive virtual
// operations that each implementation (software or render device) supplies.
class Canvas
{
public:
	Canvas() = default;
	Canvas(const Canvas&) = delete;
	Canvas& operator=(const Canvas&) = delete;
	virtual ~Canvas();

	// Binds the canvas to a window (null detaches it), takes the window's dpi scale and makes the
	// white texture anew.
	virtual void Attach(DisplayWindow* window);
	virtual void Detach() {}

	// Refreshes the dpi scale and the pixel size from the window (32 x 32 at scale 1 without one).
	virtual void Begin(const Colorf& background);
	virtual void End() {}

	virtual void Begin3D() {}
	virtual void End3D() {}

	// Primitives, in device pixels with origin and scale applied. Pixels are width x height 32-bit
	// values row by row in the given byte order; the texture keeps its own copy.
	virtual std::unique_ptr<CanvasTexture> CreateTexture(int width, int height, const void* pixels, ImageFormat format) = 0;
	virtual void DrawLineAntialiased(float x0, float y0, float x1, float y1, Colorf color) = 0;
	virtual void FillTile(float x, float y, float width, float height, Colorf color) = 0;
	virtual void DrawTile(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf tint) = 0;
	virtual void DrawGlyph(CanvasTexture* texture, float x, float y, float width, float height, float u, float v, float uvWidth, float uvHeight, Colorf color) = 0;

	Point GetOrigin() const { return Origin; }
	void SetOrigin(const Point& origin) { Origin = origin; }

	// Every PushClip is paired with one PopClip by the caller.
	void PushClip(const Rect& rect);
	void PopClip();

	void FillRect(const Rect& rect, const Colorf& color);
	void Line(const Point& from, const Point& to, const Colorf& color);

	void DrawImage(const std::shared_ptr<Image>& image, const Point& pos);
	void DrawImage(const std::shared_ptr<Image>& image, const Rect& box);
	void DrawImage(const std::shared_ptr<Image>& image, const Rect& source, const Rect& box);

	// Text on one line; pos.y is the baseline. Defined with the font machinery (CanvasText.cpp).
	void DrawText(const std::shared_ptr<Font>& font, const Point& pos, const std::string& text, const Colorf& color);
	void DrawTextInBox(const std::shared_ptr<Font>& font, const Point& pos, const Rect& box, const std::string& text, const Colorf& color);
	Rect MeasureText(const std::shared_ptr<Font>& font, const std::string& text);
	FontMetrics GetFontMetrics(const std::shared_ptr<Font>& font);
	TextLineBox GetLineBaseline(const std::shared_ptr<Font>& font);
	int GetCharacterIndex(const std::shared_ptr<Font>& font, const std::string& text, double x);

	DisplayWindow* GetWindow() const { return Window; }
	double GetDpiScale() const { return DpiScale; }
	int GetPixelWidth() const { return PixelWidth; }
	int GetPixelHeight() const { return PixelHeight; }
	const std::vector<Rect>& GetClipStack() const { return ClipStack; }
	// The innermost clip in device pixels, cut to the canvas: columns Left..Right-1, rows Top..Bottom-1;
	// the whole canvas without a clip. The primitives of every implementation draw inside it.
	struct PixelClip
	{
		int Left = 0;
		int Top = 0;
		int Right = 0;
		int Bottom = 0;
	};
	PixelClip GetPixelClip() const;
	CanvasTexture* GetWhiteTexture() const { return WhiteTexture.get(); }

protected:
	// The font group of a font, built on first use (CanvasText.cpp).
	std::shared_ptr<CanvasFontGroup> GetFontGroup(const std::shared_ptr<Font>& font);

	// The texture of an image, made on its first draw and kept while the canvas lives.
	CanvasTexture* GetImageTexture(const std::shared_ptr<Image>& image);

	// Converts a box in units to device pixels (origin added to the position, then scaled and rounded).
	Rect ToPixels(const Rect& box) const;

	DisplayWindow* Window = nullptr;
	int PixelWidth = 0;
	int PixelHeight = 0;
	double DpiScale = 1.0;
	std::unique_ptr<CanvasTexture> WhiteTexture;
	// Font name, height in units and the dpi scale the group's pixel height was made for.
	using FontCacheKey = std::tuple<std::string, double, double>;
	std::map<FontCacheKey, std::shared_ptr<CanvasFontGroup>> FontCache;
	Point Origin;
	std::vector<Rect> ClipStack;
	std::unordered_map<std::shared_ptr<Image>, std::unique_ptr<CanvasTexture>> ImageTextures;
	std::string Language;
};
