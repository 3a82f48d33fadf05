/*
 * Resolves resource names to files under one folder and reads them whole, with font loading going
 * through the same name lookup as any other resource.
 */
#include "VeltrinWidgets/Core/NotoFontResourceLoader.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

const NotoFontResourceLoader::FontFile NotoFontResourceLoader::FontFiles[3] = {
	{ "noto/notosans-regular.ttf", "NotoSans-Regular.ttf" },
	{ "noto/notosansarmenian-regular.ttf", "NotoSansArmenian-Regular.ttf" },
	{ "noto/notosansgeorgian-regular.ttf", "NotoSansGeorgian-Regular.ttf" },
};

NotoFontResourceLoader::NotoFontResourceLoader(std::string folder) : Folder(std::move(folder))
{
}

// One unreadable file throws out of the loop, so the caller gets all three fonts or none.
std::vector<SingleFontData> NotoFontResourceLoader::LoadFont(const std::string&)
{
	std::vector<SingleFontData> fonts;
	for (const FontFile& file : FontFiles)
		fonts.push_back({ ReadAllBytes(file.ArchiveName), std::string() });
	return fonts;
}

std::vector<uint8_t> NotoFontResourceLoader::ReadAllBytes(const std::string& resourceName)
{
	std::string path = Folder + "/" + resourceName;
	// An exact match replaces the default path: "noto/notosans-regular.ttf" becomes Folder +
	// "/NotoSans-Regular.ttf", without the "noto/" part.
	for (const FontFile& file : FontFiles)
	{
		if (resourceName == file.ArchiveName)
			path = Folder + "/" + file.FileName;
	}
	std::ifstream in(path, std::ios::binary);
	if (!in)
		throw std::runtime_error("Could not load " + resourceName);
	// The extra parentheses keep this from parsing as a function declaration; an empty file gives
	// an empty vector.
	std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (in.bad())
		throw std::runtime_error("Could not load " + resourceName);
	return bytes;
}
