#pragma once

#include "VeltrinWidgets/Core/ResourceLoader.h"

#include <string>

// Stands in for the resource archive until the application shell reads it: serves the archive's
// three font files from a folder of the system's Noto fonts, and other resources from files
// under the same folder.
class NotoFontResourceLoader : public ResourceLoader
{
public:
	static constexpr const char* DefaultFolder = "/usr/share/fonts/truetype/noto";

	explicit NotoFontResourceLoader(std::string folder = DefaultFolder);

	// The same three files for every name, in the archive's order, none tied to a language.
	std::vector<SingleFontData> LoadFont(const std::string& name) override;
	std::vector<uint8_t> ReadAllBytes(const std::string& resourceName) override;

	// The archive's font members and the system files that serve them.
	struct FontFile
	{
		const char* ArchiveName;
		const char* FileName;
	};
	static const FontFile FontFiles[3];

private:
	std::string Folder;
};
