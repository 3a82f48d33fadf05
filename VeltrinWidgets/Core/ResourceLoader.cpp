/*
 * Holds the process's one installed loader in a single owning slot that Get and Set share, and
 * answers in-memory lookups from two maps filled beforehand.
 */
#include "VeltrinWidgets/Core/ResourceLoader.h"

#include "VeltrinWidgets/Core/ResourceLoaderUnix.h"

#include <stdexcept>

namespace
{
	std::unique_ptr<ResourceLoader>& InstalledLoader()
	{
		// Built on first use, so static initialisers elsewhere can already call Get.
		static std::unique_ptr<ResourceLoader> loader = std::make_unique<ResourceLoaderUnix>();
		return loader;
	}
}

ResourceLoader* ResourceLoader::Get()
{
	ResourceLoader* loader = InstalledLoader().get();
	if (!loader)
		throw std::runtime_error("No resource loader installed");
	return loader;
}

void ResourceLoader::Set(std::unique_ptr<ResourceLoader> loader)
{
	// The previous loader is destroyed here, so pointers obtained earlier from Get become invalid.
	InstalledLoader() = std::move(loader);
}

void MemoryResourceLoader::AddResource(const std::string& resourceName, std::vector<uint8_t> bytes)
{
	Resources[resourceName] = std::move(bytes);
}

void MemoryResourceLoader::AddFont(const std::string& name, SingleFontData font)
{
	// Appends, so one name can serve several languages, whereas AddResource replaces the earlier
	// bytes.
	Fonts[name].push_back(std::move(font));
}

std::vector<SingleFontData> MemoryResourceLoader::LoadFont(const std::string& name)
{
	auto it = Fonts.find(name);
	// An unknown name gives an empty list, not an exception as in ReadAllBytes.
	return it != Fonts.end() ? it->second : std::vector<SingleFontData>();
}

std::vector<uint8_t> MemoryResourceLoader::ReadAllBytes(const std::string& resourceName)
{
	auto it = Resources.find(resourceName);
	if (it == Resources.end())
		throw std::runtime_error("Could not load " + resourceName);
	return it->second;
}
