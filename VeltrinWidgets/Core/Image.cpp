/*
 * Makes images from raw pixels or from PNG and SVG resources. LoadResource picks the decoder by
 * the name's extension, reads the bytes through the resource loader and hands them to LoadPng or
 * LoadSvg, which fill an R8G8B8A8 image. Bad input is raised as an exception, not returned as
 * null.
 */
#include "VeltrinWidgets/Core/Image.h"

#include "VeltrinWidgets/Core/PngDecoder.h"
#include "VeltrinWidgets/Core/ResourceLoader.h"
#include "VeltrinWidgets/Core/SvgImage.h"

#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

ImageImpl::ImageImpl(int width, int height, ImageFormat format) : Width(width), Height(height), Format(format)
{
	// Both sizes are checked, not only their product, so that two negative sizes cannot pass as one
	// positive count.
	if (width < 0 || height < 0)
		throw std::bad_array_new_length();
	// Widening to size_t before multiplying keeps a large byte count out of int arithmetic; the
	// trailing () zero-fills the block.
	Data.reset(new uint8_t[size_t(width) * size_t(height) * 4]());
}

std::shared_ptr<Image> Image::Create(int width, int height, ImageFormat format, const void* pixels)
{
	auto image = std::make_shared<ImageImpl>(width, height, format);
	// The source must hold width x height x 4 bytes with no gap between rows.
	if (pixels)
		std::memcpy(image->Data.get(), pixels, size_t(width) * size_t(height) * 4);
	return image;
}

namespace
{
	// The lower-case extension of a resource name: the text after the last '.' that follows the last
	// folder separator; empty when there is none.
	std::string GetExtension(const std::string& name)
	{
		for (size_t i = name.size(); i > 0; i--)
		{
			char c = name[i - 1];
			if (c == '/' || c == '\\')
				return {};
			if (c == '.')
			{
				// Since i is one past the dot, "icons/a.PNG" has its dot at index 7 and substr(8)
				// gives "PNG", lowered to "png". A name ending in a dot gives an empty extension.
				std::string extension = name.substr(i);
				for (char& e : extension)
				{
					if (e >= 'A' && e <= 'Z')
						e = char(e - 'A' + 'a');
				}
				return extension;
			}
		}
		return {};
	}

	std::shared_ptr<Image> LoadPng(const std::vector<uint8_t>& bytes)
	{
		std::vector<uint8_t> pixels;
		int64_t width = 0, height = 0;
		if (ReadPngImage(pixels, width, height, bytes.data(), bytes.size(), true) != PngError::None)
			throw std::runtime_error("Could not decode PNG file");
		auto image = std::make_shared<ImageImpl>(int(width), int(height), ImageFormat::R8G8B8A8);
		std::memcpy(image->Data.get(), pixels.data(), pixels.size());
		return image;
	}

	// Largest rendered SVG: the drawing surface cannot have a longer side, and the pixel count is held to
	// the same bound as decoded images.
	constexpr double MaxSvgSide = 32767.0;
	constexpr double MaxSvgPixels = double(PngMaxPixels);

	std::shared_ptr<Image> LoadSvg(const std::vector<uint8_t>& bytes, double dpiScale)
	{
		std::unique_ptr<SvgImage> svg = SvgImage::Parse(bytes.data(), bytes.size(), 96.0 * dpiScale);
		if (!svg || !std::isfinite(svg->GetWidth()) || !std::isfinite(svg->GetHeight()))
			throw std::runtime_error("Could not parse SVG file");

		double width = svg->GetWidth() * dpiScale;
		double height = svg->GetHeight() * dpiScale;
		// Testing for "not in range" also rejects NaN, which fails every comparison. The floors
		// match the truncation to int below, so the pixel bound applies to the size really
		// allocated.
		if (!(width >= 0.0 && width <= MaxSvgSide && height >= 0.0 && height <= MaxSvgSide) ||
			std::floor(width) * std::floor(height) > MaxSvgPixels)
			throw std::runtime_error("Could not create SVG rasterizer");
		auto image = std::make_shared<ImageImpl>(int(width), int(height), ImageFormat::R8G8B8A8);
		// A side shorter than one pixel truncates to 0; that empty image is returned without being
		// rasterised.
		if (image->Width == 0 || image->Height == 0)
			return image;

		switch (svg->Rasterize(image->Data.get(), image->Width, image->Height, size_t(image->Width) * 4, dpiScale))
		{
		case SvgImage::RasterizeResult::NoRasterizer:
			throw std::runtime_error("Could not create SVG rasterizer");
		case SvgImage::RasterizeResult::RenderFailed:
			throw std::runtime_error("Could not parse SVG file");
		case SvgImage::RasterizeResult::Done:
			break;
		}
		return image;
	}
}

std::shared_ptr<Image> Image::LoadResource(const std::string& resourceName, double dpiScale)
{
	std::string extension = GetExtension(resourceName);
	// Checked before the read, so an unsupported name throws without touching the resource loader.
	if (extension.empty() || extension.size() > 3 || (extension != "png" && extension != "svg"))
		throw std::runtime_error("Unsupported image format");

	std::vector<uint8_t> bytes = ResourceLoader::Get()->ReadAllBytes(resourceName);
	if (extension == "png")
		return LoadPng(bytes);
	return LoadSvg(bytes, dpiScale);
}
