#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct RuntimeLibraryUse;

// A parsed SVG document that renders itself into RGBA pixels. The SVG library stays behind this
// interface; nothing else in the toolkit sees its types.
class SvgImage
{
public:
	virtual ~SvgImage() = default;

	// Parses the document with lengths in pixels at the given resolution (dots per inch); null when the
	// data is not a usable SVG document.
	static std::unique_ptr<SvgImage> Parse(const uint8_t* data, size_t size, double dpi);
	// The table of the SVG library and what it needs, opened by the first Parse.
	static RuntimeLibraryUse Library();

	// The document's size in pixels at the resolution it was parsed with.
	virtual double GetWidth() const = 0;
	virtual double GetHeight() const = 0;

	enum class RasterizeResult
	{
		Done,
		NoRasterizer, // no drawing surface could be made for the size
		RenderFailed, // the document could not be drawn
	};

	// Draws the document scaled by scale into width x height pixels of straight (not premultiplied)
	// R, G, B, A bytes, stride bytes per row, starting at the top-left corner.
	virtual RasterizeResult Rasterize(uint8_t* pixels, int width, int height, size_t stride, double scale) = 0;
};
