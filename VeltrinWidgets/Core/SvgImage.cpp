/*
 * Parses SVG data with librsvg and draws it through cairo into the caller's pixel buffer. Both
 * libraries are reached only through the function table SvgLibrary, so Parse tests that the table
 * loaded before it calls anything in it. Parse fixes the document's size once, at the given
 * resolution, and passes handle and size to the image object. Rasterize then draws on a temporary
 * cairo surface and converts the result to straight RGBA.
 */
#include "VeltrinWidgets/Core/SvgImage.h"
#include "RuntimeSonames.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "VeltrinFoundation/RuntimeLibrary.h"

#include <cstring>

namespace
{
	// librsvg and cairo are opened on first use instead of being linked: with the text and image libraries
	// they pull in they took about a third of a program's start, and most runs draw no SVG. The handles
	// stay open for the life of the process.
#define VELTRIN_SVG_FUNCTIONS(X) \
	X(rsvg_handle_new_from_data) X(rsvg_handle_set_dpi) X(rsvg_handle_get_intrinsic_size_in_pixels) \
	X(rsvg_handle_get_intrinsic_dimensions) X(rsvg_handle_get_geometry_for_element) \
	X(rsvg_handle_render_document) X(cairo_image_surface_create) X(cairo_surface_status) \
	X(cairo_surface_destroy) X(cairo_create) X(cairo_scale) X(cairo_destroy) X(cairo_surface_flush) \
	X(cairo_image_surface_get_data) X(cairo_image_surface_get_stride) X(g_object_unref) X(g_error_free)

	struct SvgLibrary : RuntimeLibraryTable<SvgLibrary>
	{
		// The function list is expanded twice, here for the members and in FindAll for the
		// lookups, so a function added to the list gets both.
		VELTRIN_SVG_FUNCTIONS(VELTRIN_RUNTIME_FUNCTION)

		static constexpr const char* Sonames[] = { VELTRIN_SONAME_RSVG, VELTRIN_SONAME_CAIRO, VELTRIN_SONAME_GOBJECT, VELTRIN_SONAME_GLIB };
		static constexpr const char* Purpose = "SVG images (the icons)";
		void FindAll(RuntimeLibrary& libraries) { VELTRIN_SVG_FUNCTIONS(VELTRIN_RUNTIME_FIND) }
	};

	class RsvgImage : public SvgImage
	{
	public:
		// Takes over the caller's reference to the handle; the destructor releases it.
		RsvgImage(RsvgHandle* handle, double width, double height) : Handle(handle), Width(width), Height(height) {}
		~RsvgImage() override { SvgLibrary::Get().g_object_unref(Handle); }

		double GetWidth() const override { return Width; }
		double GetHeight() const override { return Height; }

		RasterizeResult Rasterize(uint8_t* pixels, int width, int height, size_t stride, double scale) override
		{
			cairo_surface_t* surface = SvgLibrary::Get().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
			// Cairo reports a failure through an error surface rather than a null pointer, so the
			// status has to be asked, and the surface is destroyed in that case too.
			if (SvgLibrary::Get().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
			{
				SvgLibrary::Get().cairo_surface_destroy(surface);
				return RasterizeResult::NoRasterizer;
			}
			cairo_t* cr = SvgLibrary::Get().cairo_create(surface);
			SvgLibrary::Get().cairo_scale(cr, scale, scale);
			// The viewport is in unscaled document pixels because the scale is already set on cr:
			// a 24 x 24 document at scale 2 covers 48 x 48 pixels.
			RsvgRectangle viewport = { 0.0, 0.0, Width, Height };
			GError* error = nullptr;
			bool drawn = SvgLibrary::Get().rsvg_handle_render_document(Handle, cr, &viewport, &error);
			if (error)
				SvgLibrary::Get().g_error_free(error);
			SvgLibrary::Get().cairo_destroy(cr);
			// Cairo may hold back drawing, so the surface is flushed before its bytes are read
			// directly. When drawing fails, the caller's pixels stay untouched.
			SvgLibrary::Get().cairo_surface_flush(surface);
			if (drawn)
				CopyPixels(surface, pixels, width, height, stride);
			SvgLibrary::Get().cairo_surface_destroy(surface);
			return drawn ? RasterizeResult::Done : RasterizeResult::RenderFailed;
		}

	private:
		// Cairo keeps premultiplied 0xAARRGGBB values; images are straight R, G, B, A bytes.
		static void CopyPixels(cairo_surface_t* surface, uint8_t* pixels, int width, int height, size_t stride)
		{
			const uint8_t* source = SvgLibrary::Get().cairo_image_surface_get_data(surface);
			// Cairo chooses its own row length, so source and target rows advance by separate
			// strides.
			const size_t sourceStride = size_t(SvgLibrary::Get().cairo_image_surface_get_stride(surface));
			for (int y = 0; y < height; y++)
			{
				const uint8_t* in = source + y * sourceStride;
				uint8_t* out = pixels + y * stride;
				for (int x = 0; x < width; x++, out += 4)
				{
					uint32_t value;
					// Read as one native 32-bit value, which is how cairo defines the format, so
					// the shifts below hold for either byte order.
					std::memcpy(&value, in + x * 4, 4);
					unsigned a = value >> 24;
					unsigned channels[3] = { (value >> 16) & 255, (value >> 8) & 255, value & 255 };
					for (int c = 0; c < 3; c++)
					{
						// Divides alpha out, rounding to nearest: channel 64 at alpha 128 gives
						// (16320 + 64) / 128 = 128. Alpha 0 gives black instead of a division by
						// zero.
						unsigned straight = a ? (channels[c] * 255 + a / 2) / a : 0;
						out[c] = uint8_t(straight > 255 ? 255 : straight);
					}
					out[3] = uint8_t(a);
				}
			}
		}

		RsvgHandle* Handle;
		double Width;
		double Height;
	};

	// The size the document asks for: its width and height when both resolve to pixels, else its view
	// box, else the extent of what it draws.
	bool GetDocumentSize(RsvgHandle* handle, double& width, double& height)
	{
		if (SvgLibrary::Get().rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height))
			return true;
		gboolean hasWidth, hasHeight, hasViewBox;
		RsvgLength lengthWidth, lengthHeight;
		RsvgRectangle viewBox;
		SvgLibrary::Get().rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight, &hasViewBox,
			&viewBox);
		if (hasViewBox)
		{
			width = viewBox.width;
			height = viewBox.height;
			return true;
		}
		RsvgRectangle ink, logical;
		GError* error = nullptr;
		// The null id asks for the extent of the whole document.
		if (!SvgLibrary::Get().rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, &error))
		{
			if (error)
				SvgLibrary::Get().g_error_free(error);
			return false;
		}
		// Measured from the origin, not from the left edge of the ink: ink from x = 10 with width
		// 20 gives 30, so the drawing keeps its offset and is not cut off.
		width = ink.x + ink.width;
		height = ink.y + ink.height;
		return true;
	}
}

std::unique_ptr<SvgImage> SvgImage::Parse(const uint8_t* data, size_t size, double dpi)
{
	if (!SvgLibrary::Get().Loaded)
		return nullptr;
	GError* error = nullptr;
	RsvgHandle* handle = SvgLibrary::Get().rsvg_handle_new_from_data(data, size, &error);
	if (!handle)
	{
		if (error)
			SvgLibrary::Get().g_error_free(error);
		return nullptr;
	}
	// Must come before the size is asked for, because lengths such as inches are resolved with it.
	SvgLibrary::Get().rsvg_handle_set_dpi(handle, dpi);
	double width = 0.0, height = 0.0;
	if (!GetDocumentSize(handle, width, height))
	{
		// No image object owns the handle yet, so it is released here.
		SvgLibrary::Get().g_object_unref(handle);
		return nullptr;
	}
	return std::make_unique<RsvgImage>(handle, width, height);
}

RuntimeLibraryUse SvgImage::Library()
{
	return UseOfRuntimeLibrary<SvgLibrary>();
}
