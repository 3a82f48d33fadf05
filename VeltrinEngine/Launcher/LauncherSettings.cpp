/*
 * Turns the launcher settings into JSON text and back. Load reads a file and hands its text to
 * FromJson, which parses it and passes the document to a second FromJson that fills a default
 * object section by section. Two tables of keys and member pointers drive the render section both
 * in reading and in ToJson, so a setting added to a table is read and written alike. Problems in
 * the content do not raise: they are gathered, logged once with their source, and the fields
 * concerned keep their defaults. Get holds the one shared object, loaded on first use.
 */
#include "Launcher/LauncherSettings.h"

#include "Utils/File.h"
#include "Utils/JsonValue.h"
#include "Utils/Logger.h"

#include <cmath>
#include <exception>

namespace
{
	// The texts that some settings may be written as instead of their numbers, in number order.
	struct EnumNames
	{
		// The position in the list is the number stored: in "Off", "MSAA2x", "MSAA4x" the text
		// "MSAA4x" stands for 2. Inserting a name in the middle would change the meaning of files
		// already written. An empty list means that the setting takes numbers only.
		std::vector<std::string> Names;
	};

	// One row for each whole-number setting. Member says which field of a RenderDeviceSettings the
	// key belongs to, so one loop can serve them all.
	struct IntSetting
	{
		const char* Key;
		int32_t RenderDeviceSettings::*Member;
		EnumNames Names;
	};

	struct BoolSetting
	{
		const char* Key;
		bool RenderDeviceSettings::*Member;
	};

	const IntSetting RenderIntSettings[] = {
		{ "Type", &RenderDeviceSettings::Type, { { "Vulkan", "D3D11", "D3D12", "OpenGL" } } },
		{ "Antialias", &RenderDeviceSettings::Antialias, { { "Off", "MSAA2x", "MSAA4x" } } },
		{ "Light", &RenderDeviceSettings::Light, { { "Normal", "OneX", "BrighterActors" } } },
		{ "Gamma", &RenderDeviceSettings::Gamma, { { "D3D9", "Parabolic" } } },
		{ "HdrScale", &RenderDeviceSettings::HdrScale, {} },
		{ "BloomAmount", &RenderDeviceSettings::BloomAmount, {} },
	};

	const BoolSetting RenderBoolSettings[] = {
		{ "UseVSync", &RenderDeviceSettings::UseVSync },
		{ "GammaCorrectScreenshots", &RenderDeviceSettings::GammaCorrectScreenshots },
		{ "Hdr", &RenderDeviceSettings::Hdr },
		{ "Bloom", &RenderDeviceSettings::Bloom },
		{ "UseDebugLayer", &RenderDeviceSettings::UseDebugLayer },
	};

	// Reads the settings out of a parsed document, noting each value of the wrong kind (which keeps its
	// default) in problems.
	class SettingsReader
	{
	public:
		// Grows over all calls on one reader; FromJson logs it once at the end.
		std::vector<std::string> Problems;

		// A missing section gives null silently, while one of another kind gives null and is
		// noted. Callers skip the section in both cases.
		const JsonValue* Section(const JsonValue& document, const char* name)
		{
			auto found = document.Members.find(name);
			if (found == document.Members.end())
				return nullptr;
			if (found->second.Type != JsonType::Object)
			{
				Problems.push_back(std::string("\"") + name + "\" is not an object");
				return nullptr;
			}
			return &found->second;
		}

		// True when the section gave the value.
		bool Int(const JsonValue& section, const char* sectionName, const char* key, const EnumNames& names, int32_t& value)
		{
			const JsonValue* item = Member(section, key);
			if (!item)
				return false;
			// The range is tested before the cast because converting a double that does not fit an
			// int32_t is undefined. 2.0 passes as 2; 2.5 and 3000000000 are refused. The number is
			// not compared with the names, so Antialias 7 is accepted here and users of the value
			// must cope with it.
			if (item->Type == JsonType::Number && std::trunc(item->NumberValue) == item->NumberValue &&
				item->NumberValue >= INT32_MIN && item->NumberValue <= INT32_MAX)
			{
				value = static_cast<int32_t>(item->NumberValue);
				return true;
			}
			if (item->Type == JsonType::String)
			{
				for (size_t i = 0; i < names.Names.size(); i++)
				{
					// The match is exact, including case: "Vulkan" gives 0, "vulkan" is noted as a
					// wrong value.
					if (names.Names[i] == item->StringValue)
					{
						value = static_cast<int32_t>(i);
						return true;
					}
				}
			}
			Wrong(sectionName, key);
			return false;
		}

		void Bool(const JsonValue& section, const char* sectionName, const char* key, bool& value)
		{
			const JsonValue* item = Member(section, key);
			if (!item)
				return;
			if (item->Type == JsonType::Boolean)
				value = item->BoolValue;
			else
				Wrong(sectionName, key);
		}

		// Takes the list whole or not at all. The texts are gathered aside, so ["a", 5] leaves
		// values untouched and adds one problem, while an empty array is valid and empties the
		// list.
		void Strings(const JsonValue& section, const char* sectionName, const char* key, std::vector<std::string>& values)
		{
			const JsonValue* item = Member(section, key);
			if (!item)
				return;
			std::vector<std::string> read;
			bool good = item->Type == JsonType::Array;
			for (size_t i = 0; good && i < item->Items.size(); i++)
			{
				good = item->Items[i].Type == JsonType::String;
				if (good)
					read.push_back(item->Items[i].StringValue);
			}
			if (good)
				values = std::move(read);
			else
				Wrong(sectionName, key);
		}

	private:
		// The pointer leads into the section, so it must not outlive the parsed document.
		static const JsonValue* Member(const JsonValue& section, const char* key)
		{
			auto found = section.Members.find(key);
			return found == section.Members.end() ? nullptr : &found->second;
		}

		void Wrong(const char* sectionName, const char* key)
		{
			Problems.push_back(std::string(sectionName) + "." + key + " has a value of the wrong kind");
		}
	};

	JsonValue Number(double value)
	{
		JsonValue json;
		json.Type = JsonType::Number;
		json.NumberValue = value;
		return json;
	}

	JsonValue Boolean(bool value)
	{
		JsonValue json;
		json.Type = JsonType::Boolean;
		json.BoolValue = value;
		return json;
	}

	JsonValue Object()
	{
		JsonValue json;
		json.Type = JsonType::Object;
		return json;
	}

	// Writes a single line for all problems of a source, joined by "; ", and nothing when there
	// are none.
	void LogProblems(const std::string& source, const std::vector<std::string>& problems)
	{
		if (problems.empty())
			return;
		std::string text = "Launcher settings " + source + ": ";
		for (size_t i = 0; i < problems.size(); i++)
			text += (i ? "; " : "") + problems[i];
		LogMessage(text + "; the defaults are used for these");
	}
}

LauncherSettings& LauncherSettings::Get()
{
	// The initialiser runs once, even when several threads make the first call. Its exception
	// handler lets a process without a usable configuration folder go on with defaults. Callers
	// get a reference they can change, and changes reach the file only through Save.
	static LauncherSettings settings = [] {
		std::filesystem::path path;
		try
		{
			path = GetFilePath();
		}
		catch (const std::exception& e)
		{
			LogMessage(std::string("Launcher settings: ") + e.what() + "; the defaults are used");
			return LauncherSettings();
		}
		return Load(path);
	}();
	return settings;
}

std::string LauncherSettings::GetFilePath()
{
	return (OS::GetConfigFolder() / "VeltrinEngine" / "Settings.json").string();
}

LauncherSettings LauncherSettings::Load(const std::filesystem::path& path)
{
	std::error_code error;
	// A missing file is the normal case of a first start, so it gives the defaults without a log
	// line. The error code keeps the test from raising.
	if (!std::filesystem::is_regular_file(path, error))
		return LauncherSettings();
	std::string text;
	try
	{
		text = File::ReadAllText(path.string());
	}
	catch (const std::exception& e)
	{
		LogProblems(path.string(), { std::string("cannot be read (") + e.what() + ")" });
		return LauncherSettings();
	}
	return FromJson(text, path.string());
}

LauncherSettings LauncherSettings::FromJson(const std::string& text, const std::string& source)
{
	LauncherSettings settings;
	JsonValue document;
	try
	{
		document = JsonValue::Parse(text);
	}
	catch (const std::exception& e)
	{
		std::string message = e.what();
		// Only the first line of the parser's message is kept, so that the report stays on one log
		// line. Without a line break find returns npos and substr keeps the whole message.
		LogProblems(source, { "not valid JSON (" + message.substr(0, message.find('\n')) + ")" });
		return settings;
	}
	return FromJson(document, source);
}

LauncherSettings LauncherSettings::FromJson(const JsonValue& document, const std::string& source)
{
	LauncherSettings settings;
	if (document.Type != JsonType::Object)
	{
		LogProblems(source, { "not a JSON object" });
		return settings;
	}

	SettingsReader reader;
	if (const JsonValue* render = reader.Section(document, "RenderDevice"))
	{
		for (const IntSetting& setting : RenderIntSettings)
		{
			bool given = reader.Int(*render, "RenderDevice", setting.Key, setting.Names, settings.RenderDevice.*setting.Member);
			// The mark depends on the key being present and valid, not on the number: a file that
			// says 2, the same as the default, still counts as the user's choice.
			if (given && setting.Member == &RenderDeviceSettings::Antialias)
				settings.RenderDevice.AntialiasChosen = true;
		}
		for (const BoolSetting& setting : RenderBoolSettings)
			reader.Bool(*render, "RenderDevice", setting.Key, settings.RenderDevice.*setting.Member);
	}
	if (const JsonValue* audio = reader.Section(document, "AudioDevice"))
		reader.Int(*audio, "AudioDevice", "Type", {}, settings.AudioDevice.Type);
	if (const JsonValue* games = reader.Section(document, "Games"))
		reader.Strings(*games, "Games", "SearchList", settings.Games.SearchList);
	LogProblems(source, reader.Problems);
	return settings;
}

// Writes the numbers even where the file had names: "OpenGL" comes back as 3. The document is
// built from the fields alone, so keys that the reader does not know are not carried over.
std::string LauncherSettings::ToJson() const
{
	JsonValue render = Object();
	for (const IntSetting& setting : RenderIntSettings)
	{
		// The default antialiasing depends on the device; it is not written as if the user had chosen it.
		if (setting.Member != &RenderDeviceSettings::Antialias || RenderDevice.AntialiasChosen)
			render.Add(setting.Key, Number(RenderDevice.*setting.Member));
	}
	for (const BoolSetting& setting : RenderBoolSettings)
		render.Add(setting.Key, Boolean(RenderDevice.*setting.Member));

	JsonValue audio = Object();
	audio.Add("Type", Number(AudioDevice.Type));

	JsonValue folders;
	folders.Type = JsonType::Array;
	for (const std::string& folder : Games.SearchList)
		folders.Items.push_back(JsonValue(folder));
	JsonValue games = Object();
	games.Add("SearchList", folders);

	JsonValue document = Object();
	document.Add("RenderDevice", render);
	document.Add("AudioDevice", audio);
	document.Add("Games", games);
	return document.ToJson(true);
}

void LauncherSettings::Save(const std::filesystem::path& path) const
{
	// The folder has to exist before the file can be written, and on a first start it may not.
	Directory::Create(path.parent_path().string());
	File::WriteAllText(path.string(), ToJson());
}
