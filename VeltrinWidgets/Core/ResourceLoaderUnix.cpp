#include "VeltrinWidgets/Core/ResourceLoaderUnix.h"

#include <fontconfig/fontconfig.h>
#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace
{
	constexpr const char* InterfaceSchema = "org.gnome.desktop.interface";

	template<typename T, void (*Release)(T*)>
	struct Releaser
	{
		void operator()(T* object) const { Release(object); }
	};

	void UnrefObject(GSettings* settings) { g_object_unref(settings); }

	using SchemaPtr = std::unique_ptr<GSettingsSchema, Releaser<GSettingsSchema, g_settings_schema_unref>>;
	using SchemaKeyPtr = std::unique_ptr<GSettingsSchemaKey, Releaser<GSettingsSchemaKey, g_settings_schema_key_unref>>;
	using SettingsPtr = std::unique_ptr<GSettings, Releaser<GSettings, UnrefObject>>;
	using ConfigPtr = std::unique_ptr<FcConfig, Releaser<FcConfig, FcConfigDestroy>>;
	using PatternPtr = std::unique_ptr<FcPattern, Releaser<FcPattern, FcPatternDestroy>>;

	std::vector<SingleFontData> SystemFont(const std::string& key)
	{
		std::string description = ResourceLoaderUnix::GetFontSetting(key);
		std::string file = ResourceLoaderUnix::FindFontFile(description);
		if (file.empty())
			throw std::runtime_error("Could not find font filename for: " + description);
		std::vector<SingleFontData> fonts(1);
		fonts[0].FontData = ResourceLoaderUnix::ReadFile(file);
		return fonts;
	}
}

std::vector<SingleFontData> ResourceLoaderUnix::LoadFont(const std::string& name)
{
	if (name == "system")
		return SystemFont("font-name");
	if (name == "monospace")
		return SystemFont("monospace-font-name");
	std::vector<SingleFontData> fonts(1);
	fonts[0].FontData = ReadAllBytes(name + ".ttf");
	return fonts;
}

std::vector<uint8_t> ResourceLoaderUnix::ReadAllBytes(const std::string& resourceName)
{
	return ReadFile(resourceName);
}

// The settings library ends the process when asked for a schema or a key it does not have, so both are
// looked up first and their absence reported like a missing value.
std::string ResourceLoaderUnix::GetFontSetting(const std::string& key)
{
	const std::runtime_error failed("Could not get gtk font property");
	GSettingsSchemaSource* source = g_settings_schema_source_get_default();
	SchemaPtr schema(source ? g_settings_schema_source_lookup(source, InterfaceSchema, TRUE) : nullptr);
	if (!schema || !g_settings_schema_has_key(schema.get(), key.c_str()))
		throw failed;
	SchemaKeyPtr schemaKey(g_settings_schema_get_key(schema.get(), key.c_str()));
	if (!g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey.get()), G_VARIANT_TYPE_STRING))
		throw failed;

	SettingsPtr settings(g_settings_new_full(schema.get(), nullptr, nullptr));
	gchar* value = settings ? g_settings_get_string(settings.get(), key.c_str()) : nullptr;
	if (!value)
		throw failed;
	std::string text = value;
	g_free(value);
	return text;
}

std::string ResourceLoaderUnix::FindFontFile(const std::string& description)
{
	ConfigPtr config(FcInitLoadConfigAndFonts());
	if (!config)
		return {};
	PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(description.c_str())));
	if (!pattern || !FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern))
		return {};
	FcDefaultSubstitute(pattern.get());
	FcResult result = FcResultNoMatch;
	PatternPtr match(FcFontMatch(config.get(), pattern.get(), &result));
	FcChar8* file = nullptr;
	if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
		return {};
	return reinterpret_cast<const char*>(file);
}

// Only regular files are read: a folder opens like a file but has no length to read.
std::vector<uint8_t> ResourceLoaderUnix::ReadFile(const std::string& path)
{
	std::error_code error;
	std::ifstream file;
	if (std::filesystem::is_regular_file(path, error))
		file.open(path, std::ios::binary | std::ios::ate);
	if (!file.is_open())
		throw std::runtime_error("Could not open: " + path);
	std::streamoff length = file.tellg();
	if (length < 0)
		throw std::runtime_error("Could not read: " + path);
	std::vector<uint8_t> bytes(static_cast<size_t>(length));
	file.seekg(0);
	if (!file.read(reinterpret_cast<char*>(bytes.data()), length))
		throw std::runtime_error("Could not read: " + path);
	return bytes;
}
