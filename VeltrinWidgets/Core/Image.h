#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Byte order of a 32-bit pixel.
enum class ImageFormat
{
	R8G8B8A8 = 0, // bytes R, G, B, A
	B8G8R8A8 = 1, // bytes B, G, R, A: the value 0xAARRGGBB
};

// A block of 32-bit pixels, rows from the top with no gap between rows. Shared by the widgets, the
// theme and the windows; a canvas copies the pixels into a texture the first time it draws them.
class Image
{
public:
	virtual ~Image() = default;

	virtual int GetWidth() const = 0;
	virtual int GetHeight() const = 0;
	virtual ImageFormat GetFormat() const = 0;
	// The first pixel's first byte; the pixels stay writable.
	virtual void* GetData() const = 0;

	// A zero-filled image of width x height pixels, then filled from pixels when that is not null.
	// A negative size throws std::bad_array_new_length.
	static std::shared_ptr<Image> Create(int width, int height, ImageFormat format, const void* pixels);

	// Reads a PNG or SVG resource through the resource loader; SVG is rendered at 96 x dpiScale dots per
	// inch and scaled by dpiScale.
	static std::shared_ptr<Image> LoadResource(const std::string& resourceName, double dpiScale = 1.0);
};

class ImageImpl : public Image
{
public:
	ImageImpl(int width, int height, ImageFormat format);

	int GetWidth() const override { return Width; }
	int GetHeight() const override { return Height; }
	ImageFormat GetFormat() const override { return Format; }
	void* GetData() const override { return Data.get(); }

	int Width = 0;
	int Height = 0;
	ImageFormat Format = ImageFormat::R8G8B8A8;
	std::unique_ptr<uint8_t[]> Data;
};
