#pragma once

#include "VeltrinWidgets/Core/ResourceLoader.h"

#include <string>
#include <vector>

struct RuntimeLibraryUse;

// The loader the toolkit starts with: resource names are file paths, and the font names "system" and
// "monospace" are the desktop's interface fonts, read from the desktop settings and found by fontconfig.
class ResourceLoaderUnix : public ResourceLoader
{
public:
	// "system" and "monospace" give the desktop's font file; any other name N reads the file "N.ttf".
	std::vector<SingleFontData> LoadFont(const std::string& name) override;
	std::vector<uint8_t> ReadAllBytes(const std::string& resourceName) override;

	// The desktop interface setting under the key ("font-name", "monospace-font-name"): a font
	// description such as "Cantarell 11". Throws when the settings schema or the key is missing.
	static std::string GetFontSetting(const std::string& key);
	// The font file fontconfig matches best to the description taken whole as a font name; empty when
	// it finds none.
	static std::string FindFontFile(const std::string& description);
	// The whole file; throws "Could not open: " or "Could not read: " and the path.
	static std::vector<uint8_t> ReadFile(const std::string& path);
	// The tables of the desktop settings and fontconfig, opened when a desktop font is first asked for.
	static std::vector<RuntimeLibraryUse> DesktopFontLibraries();
};
