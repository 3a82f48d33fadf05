/*
 * Reads resources from disk and resolves the two desktop font names to font files. A desktop font
 * passes through three steps: GSettings gives a description, fontconfig matches it to a path, and
 * ReadFile loads that path. Both libraries are reached through tables of function pointers, whose
 * Loaded flag has to be tested before the first call through them. Other names go straight to
 * ReadFile.
 */
#include "VeltrinWidgets/Core/ResourceLoaderUnix.h"
#include "RuntimeSonames.h"

#include "VeltrinFoundation/RuntimeLibrary.h"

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

	// GSettings (GIO) and fontconfig are opened when a desktop font is first asked for instead of being
	// linked: with what they pull in they are a dozen libraries that every start loaded, while only the
	// programs that draw with the desktop's fonts use them. The handles stay open for the life of the process.
#define VELTRIN_GSETTINGS_FUNCTIONS(X) \
	X(g_settings_schema_source_get_default) X(g_settings_schema_source_lookup) X(g_settings_schema_has_key) \
	X(g_settings_schema_get_key) X(g_settings_schema_key_get_value_type) X(g_settings_schema_unref) \
	X(g_settings_schema_key_unref) X(g_settings_new_full) X(g_settings_get_string) X(g_variant_type_equal) \
	X(g_free) X(g_object_unref)
// Each list is expanded twice, in its table's body and in FindAll, so a function added to the list
// is both declared and looked up.
#define VELTRIN_FONTCONFIG_FUNCTIONS(X) \
	X(FcInitLoadConfigAndFonts) X(FcConfigDestroy) X(FcNameParse) X(FcConfigSubstitute) X(FcDefaultSubstitute) \
	X(FcFontMatch) X(FcPatternGetString) X(FcPatternDestroy)
	struct GSettingsLibrary : RuntimeLibraryTable<GSettingsLibrary>
	{
		VELTRIN_GSETTINGS_FUNCTIONS(VELTRIN_RUNTIME_FUNCTION)

		static constexpr const char* Sonames[] = { VELTRIN_SONAME_GIO, VELTRIN_SONAME_GOBJECT, VELTRIN_SONAME_GLIB };
		static constexpr const char* Purpose = "the desktop's font settings";
		void FindAll(RuntimeLibrary& libraries) { VELTRIN_GSETTINGS_FUNCTIONS(VELTRIN_RUNTIME_FIND) }
	};

	struct FontconfigLibrary : RuntimeLibraryTable<FontconfigLibrary>
	{
		VELTRIN_FONTCONFIG_FUNCTIONS(VELTRIN_RUNTIME_FUNCTION)

		static constexpr const char* Sonames[] = { VELTRIN_SONAME_FONTCONFIG };
		static constexpr const char* Purpose = "the desktop's font files";
		void FindAll(RuntimeLibrary& libraries) { VELTRIN_FONTCONFIG_FUNCTIONS(VELTRIN_RUNTIME_FIND) }
	};

	const GSettingsLibrary& Gio() { return GSettingsLibrary::Get(); }
	const FontconfigLibrary& Fc() { return FontconfigLibrary::Get(); }

	// These deleters skip the Loaded test because unique_ptr never calls them for null, and a
	// non-null handle can only have come from a call through the loaded table.
	struct SchemaRelease { void operator()(GSettingsSchema* schema) const { Gio().g_settings_schema_unref(schema); } };
	struct SchemaKeyRelease { void operator()(GSettingsSchemaKey* key) const { Gio().g_settings_schema_key_unref(key); } };
	struct SettingsRelease { void operator()(GSettings* settings) const { Gio().g_object_unref(settings); } };
	struct ConfigRelease { void operator()(FcConfig* config) const { Fc().FcConfigDestroy(config); } };
	struct PatternRelease { void operator()(FcPattern* pattern) const { Fc().FcPatternDestroy(pattern); } };

	using SchemaPtr = std::unique_ptr<GSettingsSchema, SchemaRelease>;
	using SchemaKeyPtr = std::unique_ptr<GSettingsSchemaKey, SchemaKeyRelease>;
	using SettingsPtr = std::unique_ptr<GSettings, SettingsRelease>;
	using ConfigPtr = std::unique_ptr<FcConfig, ConfigRelease>;
	using PatternPtr = std::unique_ptr<FcPattern, PatternRelease>;

	// Nothing is cached: each call reads the setting, repeats the match and loads the file again,
	// so a changed desktop font is picked up by the next call. Language stays empty, which marks
	// the font as serving any language.
	std::vector<SingleFontData> SystemFont(const std::string& key)
	{
		std::string description = ResourceLoaderUnix::GetFontSetting(key);
		std::string file = ResourceLoaderUnix::FindFontFile(description);
		// FindFontFile reports every failure as an empty path; it becomes an exception here, where
		// the description can be named.
		if (file.empty())
			throw std::runtime_error("Could not find font filename for: " + description);
		std::vector<SingleFontData> fonts(1);
		fonts[0].FontData = ResourceLoaderUnix::ReadFile(file);
		return fonts;
	}
}

std::vector<SingleFontData> ResourceLoaderUnix::LoadFont(const std::string& name)
{
	// The two desktop names are tested first, so a file called system.ttf or monospace.ttf is not
	// reachable through this method. Any other name is a path without its extension: "fonts/a"
	// reads "fonts/a.ttf".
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
	// The name is used as a path unchanged, so a relative one depends on the process's working
	// directory.
	return ReadFile(resourceName);
}

// The settings library ends the process when asked for a schema or a key it does not have, so both are
// looked up first and their absence reported like a missing value.
std::string ResourceLoaderUnix::GetFontSetting(const std::string& key)
{
	// Made once so that every failure below throws the same message.
	const std::runtime_error failed("Could not get gtk font property");
	const GSettingsLibrary& gio = Gio();
	if (!gio.Loaded)
		throw failed;
	GSettingsSchemaSource* source = gio.g_settings_schema_source_get_default();
	// There may be no default source when no schemas are installed, and the lookup must not be
	// given null. TRUE also searches the parent sources.
	SchemaPtr schema(source ? gio.g_settings_schema_source_lookup(source, InterfaceSchema, TRUE) : nullptr);
	if (!schema || !gio.g_settings_schema_has_key(schema.get(), key.c_str()))
		throw failed;
	SchemaKeyPtr schemaKey(gio.g_settings_schema_get_key(schema.get(), key.c_str()));
	// g_settings_get_string may only be used on a string key, so the declared type is checked
	// before the value is read.
	if (!gio.g_variant_type_equal(gio.g_settings_schema_key_get_value_type(schemaKey.get()), G_VARIANT_TYPE_STRING))
		throw failed;

	SettingsPtr settings(gio.g_settings_new_full(schema.get(), nullptr, nullptr));
	gchar* value = settings ? gio.g_settings_get_string(settings.get(), key.c_str()) : nullptr;
	if (!value)
		throw failed;
	// The returned string is owned by the caller, so it is copied before being freed with GLib's
	// own g_free.
	std::string text = value;
	gio.g_free(value);
	return text;
}

std::string ResourceLoaderUnix::FindFontFile(const std::string& description)
{
	const FontconfigLibrary& fc = Fc();
	if (!fc.Loaded)
		return {};
	ConfigPtr config(fc.FcInitLoadConfigAndFonts());
	if (!config)
		return {};
	PatternPtr pattern(fc.FcNameParse(reinterpret_cast<const FcChar8*>(description.c_str())));
	if (!pattern || !fc.FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern))
		return {};
	// FcFontMatch expects a pattern that has been through both substitutions, the configuration's
	// rules first and then the defaults for whatever is still unset.
	fc.FcDefaultSubstitute(pattern.get());
	FcResult result = FcResultNoMatch;
	// Matching picks the closest font rather than demanding an exact one, so a family that is not
	// installed can still yield a file.
	PatternPtr match(fc.FcFontMatch(config.get(), pattern.get(), &result));
	FcChar8* file = nullptr;
	if (!match || fc.FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
		return {};
	// The path belongs to the matched pattern; the returned string copies it before the pattern is
	// released.
	return reinterpret_cast<const char*>(file);
}

// Only regular files are read: a folder opens like a file but has no length to read.
std::vector<uint8_t> ResourceLoaderUnix::ReadFile(const std::string& path)
{
	std::error_code error;
	std::ifstream file;
	// With the error_code overload a missing or inaccessible path gives false instead of throwing,
	// leaving the stream closed for the test below. Opening at the end lets tellg report the
	// length.
	if (std::filesystem::is_regular_file(path, error))
		file.open(path, std::ios::binary | std::ios::ate);
	if (!file.is_open())
		throw std::runtime_error("Could not open: " + path);
	std::streamoff length = file.tellg();
	if (length < 0)
		throw std::runtime_error("Could not read: " + path);
	std::vector<uint8_t> bytes(static_cast<size_t>(length));
	// The position is still at the end, so without this the read would get no bytes.
	file.seekg(0);
	// Exactly the measured length must arrive: if 100 bytes were measured and the file has since
	// shrunk to 60, the read fails and throws. An empty file reads zero bytes and returns an empty
	// vector.
	if (!file.read(reinterpret_cast<char*>(bytes.data()), length))
		throw std::runtime_error("Could not read: " + path);
	return bytes;
}

std::vector<RuntimeLibraryUse> ResourceLoaderUnix::DesktopFontLibraries()
{
	// A further library table in this file is reported only once it is added to this list.
	return { UseOfRuntimeLibrary<GSettingsLibrary>(), UseOfRuntimeLibrary<FontconfigLibrary>() };
}
