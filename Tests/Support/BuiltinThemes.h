#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MemoryResourceLoader;
class WidgetTheme;

// The built-in theme of a theme class ("dark", "light", "dust", "bordeaux"); null for any other.
std::unique_ptr<WidgetTheme> MakeBuiltinTheme(const std::string& themeClass);

// Stand-ins for the border and box images that the "bordeaux" theme of the built-in stylesheet names:
// small generated PNG files, each of its own size so that a check can tell which one a style holds.
struct ThemeImage
{
	std::string Name;
	int Width = 0;
	int Height = 0;
};

const std::vector<ThemeImage>& BuiltinThemeImages();
std::vector<uint8_t> MakeThemeImagePng(const ThemeImage& image);

// Serves every image from the loader, or writes every image into the folder.
void AddThemeImages(MemoryResourceLoader& loader);
void WriteThemeImages(const std::string& folder);
