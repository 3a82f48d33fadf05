#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One font file that serves a font name, with the language it serves (empty for any).
struct SingleFontData
{
	std::vector<uint8_t> FontData;
	std::string Language;
};

// Where the toolkit gets its font files and image bytes. It starts with a ResourceLoaderUnix (files and
// the desktop's fonts); the program installs its own at start-up. Every toolkit read goes through Get.
class ResourceLoader
{
public:
	virtual ~ResourceLoader() = default;

	// The installed loader; throws when none is installed (after Set with null).
	static ResourceLoader* Get();
	// Replaces the installed loader (null removes it).
	static void Set(std::unique_ptr<ResourceLoader> loader);

	virtual std::vector<SingleFontData> LoadFont(const std::string& name) = 0;
	// The resource's bytes; a missing resource throws an error that names it.
	virtual std::vector<uint8_t> ReadAllBytes(const std::string& resourceName) = 0;
};

// A loader over resources held in memory, for tools and tests until the resource archive is read.
class MemoryResourceLoader : public ResourceLoader
{
public:
	void AddResource(const std::string& resourceName, std::vector<uint8_t> bytes);
	void AddFont(const std::string& name, SingleFontData font);

	std::vector<SingleFontData> LoadFont(const std::string& name) override;
	std::vector<uint8_t> ReadAllBytes(const std::string& resourceName) override;

private:
	std::map<std::string, std::vector<uint8_t>> Resources;
	std::map<std::string, std::vector<SingleFontData>> Fonts;
};
