/*
 * Maps theme class names to theme objects and generates the sixteen PNG images that can stand
 * beside them. A single table of names and sizes feeds both the memory loader and the folder
 * writer, and both encode through MakeThemeImagePng, so they serve the same set.
 */
#include "Support/BuiltinThemes.h"

#include "Support/PngFixture.h"
#include "Support/TestFiles.h"
#include "VeltrinWidgets/Core/ResourceLoader.h"
#include "VeltrinWidgets/Theme/StylesheetTheme.h"

std::unique_ptr<WidgetTheme> MakeBuiltinTheme(const std::string& themeClass)
{
	if (themeClass == "dark")
		return std::make_unique<DarkWidgetTheme>();
	if (themeClass == "light")
		return std::make_unique<LightWidgetTheme>();
	if (themeClass == "dust")
		return std::make_unique<DustWidgetTheme>();
	if (themeClass == "bordeaux")
		return std::make_unique<BordeauxWidgetTheme>();
	return nullptr;
}

const std::vector<ThemeImage>& BuiltinThemeImages()
{
	static const std::vector<ThemeImage> images = [] {
		const char* const names[] = { "PushButton.png", "PushButtonHover.png", "PushButtonPressed.png", "TextField.png",
			"TextFieldHover.png", "TreeViewExpandedItem.png", "TreeViewUnexpandedItem.png", "DropdownTriangle.png", "CheckBox.png",
			"CheckBoxTicked.png", "CheckBoxHover.png", "CheckBoxTickedHover.png", "RadioButton.png", "RadioButtonTicked.png",
			"RadioButtonHover.png", "RadioButtonTickedHover.png" };
		std::vector<ThemeImage> list;
		int index = 0;
		for (const char* name : names)
		{
			index++;
			// The index is raised before its use, so PushButton.png is 17 by 9 and the last entry,
			// RadioButtonTickedHover.png, is 32 by 24.
			list.push_back({ name, 16 + index, 8 + index });
		}
		return list;
	}();
	return images;
}

std::vector<uint8_t> MakeThemeImagePng(const ThemeImage& image)
{
	// The width is also the last argument, so that one differs from image to image too.
	PngTestImage png = MakeRandomPngImage(uint32_t(image.Width), uint32_t(image.Height), 8, 6, 0, uint32_t(image.Width));
	return EncodePngFile(png, {});
}

void AddThemeImages(MemoryResourceLoader& loader)
{
	for (const ThemeImage& image : BuiltinThemeImages())
		loader.AddResource(image.Name, MakeThemeImagePng(image));
}

void WriteThemeImages(const std::string& folder)
{
	for (const ThemeImage& image : BuiltinThemeImages())
	{
		std::vector<uint8_t> bytes = MakeThemeImagePng(image);
		// The text is built from a byte range, which keeps the zero bytes of a PNG.
		WriteTestFile(folder + "/" + image.Name, std::string(bytes.begin(), bytes.end()));
	}
}
