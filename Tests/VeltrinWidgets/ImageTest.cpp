/*
 * Loads PNG and SVG resources through Image::LoadResource and checks size, format, pixels and
 * error texts, then checks how images, fonts and cursors keep what they are created from. The
 * fixture puts a test's files into an in-memory loader, and LoadError turns an exception into text
 * that can be compared. The last test works on the loader held by ResourceLoader itself, so it
 * clears that before and after its checks.
 */
#include "Support/MemoryResources.h"
#include "Support/PngFixture.h"
#include "VeltrinWidgets/Core/CustomCursor.h"
#include "VeltrinWidgets/Core/Font.h"
#include "VeltrinWidgets/Core/Image.h"
#include "VeltrinWidgets/Core/ResourceLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace
{
	class ImageResources : public MemoryResourcesTest
	{
	protected:
		void Add(const std::string& name, const std::string& text) { Loader->AddResource(name, std::vector<uint8_t>(text.begin(), text.end())); }

		// Returns the exception's text, or an empty string when the load succeeds, so a load that
		// unexpectedly works fails the comparison.
		static std::string LoadError(const std::string& name, double dpiScale = 1.0)
		{
			try
			{
				Image::LoadResource(name, dpiScale);
			}
			catch (const std::exception& e)
			{
				return e.what();
			}
			return "";
		}
	};

	std::vector<uint8_t> TwoPixelPng()
	{
		PngTestImage image;
		image.Width = 2;
		image.Height = 1;
		// Two pixels of four bytes; the default depth and colour type of PngTestImage must stay
		// 8-bit RGBA for them to come back unchanged.
		image.Rows = { 1, 2, 3, 4, 5, 6, 7, 8 };
		return EncodePngFile(image, {});
	}

	const uint8_t* PixelAt(const std::shared_ptr<Image>& image, int x, int y)
	{
		// Rows follow each other without padding, 4 bytes a pixel: (5, 12) in an image 24 pixels
		// wide starts at (12 * 24 + 5) * 4 = 1172.
		return static_cast<const uint8_t*>(image->GetData()) + (size_t(y) * image->GetWidth() + x) * 4;
	}

	std::string Svg(const std::string& width, const std::string& height, const std::string& body)
	{
		return "<svg xmlns='http://www.w3.org/2000/svg' width='" + width + "' height='" + height + "'>" + body + "</svg>";
	}
}

TEST_F(ImageResources, ExtensionChoosesTheDecoder)
{
	Loader->AddResource("icons/Icon.PNG", TwoPixelPng());
	std::shared_ptr<Image> image = Image::LoadResource("icons/Icon.PNG");
	ASSERT_EQ(image->GetWidth(), 2);
	EXPECT_EQ(image->GetHeight(), 1);
	EXPECT_EQ(image->GetFormat(), ImageFormat::R8G8B8A8);
	// The last escape is octal, so \10 is the byte 8.
	EXPECT_EQ(std::memcmp(image->GetData(), "\1\2\3\4\5\6\7\10", 8), 0);

	Add("a.b/c.svg", Svg("4px", "2px", ""));
	EXPECT_EQ(Image::LoadResource("a.b/c.svg")->GetWidth(), 4);

	// None of these names was added, yet the error is about the format: the ending is checked
	// before the loader is asked. A dot in a directory name, with either slash, starts no
	// extension, and an ending that merely begins with png does not count.
	for (const char* name : { "theme.d/icon", "theme.d\\icon", "icon.", "photo.jpeg", "icon", "", ".pngx" })
	{
		SCOPED_TRACE(name);
		EXPECT_EQ(LoadError(name), "Unsupported image format");
	}
}

TEST_F(ImageResources, ErrorsOfDecodersAndLoader)
{
	Add("broken.png", "not a png");
	EXPECT_EQ(LoadError("broken.png"), "Could not decode PNG file");
	Add("broken.svg", "<svg");
	EXPECT_EQ(LoadError("broken.svg"), "Could not parse SVG file");
	Add("huge.svg", Svg("100000px", "10px", ""));
	EXPECT_EQ(LoadError("huge.svg"), "Could not create SVG rasterizer");
	EXPECT_EQ(LoadError("missing.png"), "Could not load missing.png");
}

// Lengths resolve at 96 x scale dots per inch and the image is the document's size times the scale,
// so pixel sizes scale once and absolute units twice.
TEST_F(ImageResources, SvgScalesWithDpi)
{
	Add("square.svg", Svg("16px", "16px", "<rect width='8' height='16' fill='#ff0000'/><rect x='8' width='8' height='16' fill='#0000ff' fill-opacity='0.5'/>"));
	std::shared_ptr<Image> image = Image::LoadResource("square.svg", 1.5);
	ASSERT_EQ(image->GetWidth(), 24);
	ASSERT_EQ(image->GetHeight(), 24);
	EXPECT_EQ(image->GetFormat(), ImageFormat::R8G8B8A8);
	// The colour edge lies at x = 8 * 1.5 = 12, so columns 5 and 18 are clear of blended pixels.
	// Half opacity gives alpha 128 but leaves blue at 255: colours are not multiplied by alpha.
	const uint8_t* left = PixelAt(image, 5, 12);
	EXPECT_EQ(std::vector<uint8_t>(left, left + 4), std::vector<uint8_t>({ 255, 0, 0, 255 }));
	const uint8_t* right = PixelAt(image, 18, 12);
	EXPECT_EQ(std::vector<uint8_t>(right, right + 4), std::vector<uint8_t>({ 0, 0, 255, 128 }));

	Add("inch.svg", Svg("1in", "0.5in", ""));
	EXPECT_EQ(Image::LoadResource("inch.svg", 1.0)->GetWidth(), 96);
	// 1in resolves to 96 * 1.5 = 144, and times 1.5 again gives 216; the height goes from 72 to
	// 108.
	std::shared_ptr<Image> scaled = Image::LoadResource("inch.svg", 1.5);
	EXPECT_EQ(scaled->GetWidth(), 216);
	EXPECT_EQ(scaled->GetHeight(), 108);
}

TEST(Image, CreateCopiesOrZeroFills)
{
	std::shared_ptr<Image> blank = Image::Create(2, 2, ImageFormat::B8G8R8A8, nullptr);
	EXPECT_EQ(blank->GetFormat(), ImageFormat::B8G8R8A8);
	EXPECT_EQ(std::memcmp(blank->GetData(), std::vector<uint8_t>(16, 0).data(), 16), 0);

	const uint8_t pixels[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
	std::shared_ptr<Image> copy = Image::Create(1, 2, ImageFormat::R8G8B8A8, pixels);
	EXPECT_NE(copy->GetData(), static_cast<const void*>(pixels));
	EXPECT_EQ(std::memcmp(copy->GetData(), pixels, 8), 0);

	// With both sizes negative their product is positive, so a check on the product alone would
	// let the second case through.
	EXPECT_THROW(Image::Create(-1, 2, ImageFormat::R8G8B8A8, nullptr), std::bad_array_new_length);
	EXPECT_THROW(Image::Create(-1, -1, ImageFormat::R8G8B8A8, nullptr), std::bad_array_new_length);
}

TEST(Font, CreateKeepsNameAndHeight)
{
	std::string name = "NotoSans";
	std::shared_ptr<Font> font = Font::Create(name, 13.5);
	name = "changed";
	EXPECT_EQ(font->GetName(), "NotoSans");
	EXPECT_EQ(font->GetHeight(), 13.5);
}

TEST(CustomCursor, CreateTakesFramesAndHotspot)
{
	std::shared_ptr<Image> frame = Image::Create(1, 1, ImageFormat::R8G8B8A8, nullptr);
	std::shared_ptr<CustomCursor> cursor = CustomCursor::Create({ frame, frame }, Point(3, 4));
	ASSERT_EQ(cursor->GetFrames().size(), 2u);
	EXPECT_EQ(cursor->GetFrames()[1], frame);
	EXPECT_EQ(cursor->GetHotspot(), Point(3, 4));
}

TEST(ResourceLoader, GetNeedsAnInstalledLoader)
{
	ResourceLoader::Set(nullptr);
	EXPECT_THROW(ResourceLoader::Get(), std::runtime_error);
	auto loader = std::make_unique<MemoryResourceLoader>();
	loader->AddFont("Sans", { { 1, 2 }, "hy" });
	ResourceLoader::Set(std::move(loader));
	std::vector<SingleFontData> fonts = ResourceLoader::Get()->LoadFont("Sans");
	ASSERT_EQ(fonts.size(), 1u);
	EXPECT_EQ(fonts[0].Language, "hy");
	// An unknown font gives an empty list, not an exception.
	EXPECT_TRUE(ResourceLoader::Get()->LoadFont("Serif").empty());
	ResourceLoader::Set(nullptr);
}
