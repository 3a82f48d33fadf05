#include "Launcher/LauncherSettings.h"

#include "Utils/File.h"
#include "Utils/JsonValue.h"
#include "Utils/Logger.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <initializer_list>

namespace
{
	const JsonValue* Member(const JsonValue& object, const std::string& name)
	{
		if (object.Type != JsonType::Object)
			return nullptr;
		auto it = object.Members.find(name);
		return it != object.Members.end() ? &it->second : nullptr;
	}

	void ReadBool(const JsonValue& section, const char* name, bool& value)
	{
		const JsonValue* item = Member(section, name);
		if (item && item->Type == JsonType::Boolean)
			value = item->BoolValue;
	}

	void ReadInt(const JsonValue& section, const char* name, int& value)
	{
		const JsonValue* item = Member(section, name);
		if (item && item->Type == JsonType::Number && std::isfinite(item->NumberValue) && std::fabs(item->NumberValue) < 2147483647.0)
			value = static_cast<int>(item->NumberValue);
	}

	// An enumerated setting is stored as its name; its number is accepted as well.
	void ReadChoice(const JsonValue& section, const char* name, std::initializer_list<const char*> names, int& value)
	{
		const JsonValue* item = Member(section, name);
		if (!item)
			return;
		if (item->Type == JsonType::String)
		{
			int index = 0;
			for (const char* choice : names)
			{
				if (item->StringValue == choice)
				{
					value = index;
					return;
				}
				index++;
			}
			return;
		}
		ReadInt(section, name, value);
	}
}

LauncherSettings& LauncherSettings::Get()
{
	static LauncherSettings settings = Load(GetFilePath());
	return settings;
}

std::string LauncherSettings::GetFilePath()
{
	return (OS::GetConfigFolder() / "VeltrinEngine" / "Settings.json").string();
}

LauncherSettings LauncherSettings::Load(const std::string& path)
{
	std::error_code error;
	if (!std::filesystem::is_regular_file(path, error))
		return LauncherSettings();
	try
	{
		return FromJson(JsonValue::Parse(File::ReadAllText(path)));
	}
	catch (const std::exception& e)
	{
		// A damaged settings file must not keep the program from starting; the defaults serve.
		LogMessage("Could not read " + path + ": " + e.what());
		return LauncherSettings();
	}
}

LauncherSettings LauncherSettings::FromJson(const JsonValue& root)
{
	LauncherSettings settings;
	const JsonValue* section = Member(root, "RenderDevice");
	if (section)
	{
		RenderDeviceSettings& s = settings.RenderDevice;
		ReadChoice(*section, "Type", { "Vulkan", "D3D11", "D3D12", "OpenGL" }, s.Type);
		ReadBool(*section, "UseVSync", s.UseVSync);
		ReadChoice(*section, "Antialias", { "Off", "MSAA2x", "MSAA4x" }, s.Antialias);
		ReadChoice(*section, "Light", { "Normal", "OneX", "BrighterActors" }, s.Light);
		ReadChoice(*section, "Gamma", { "D3D9", "Parabolic" }, s.Gamma);
		ReadBool(*section, "GammaCorrectScreenshots", s.GammaCorrectScreenshots);
		ReadBool(*section, "Hdr", s.Hdr);
		ReadInt(*section, "HdrScale", s.HdrScale);
		ReadBool(*section, "Bloom", s.Bloom);
		ReadInt(*section, "BloomAmount", s.BloomAmount);
		ReadBool(*section, "UseDebugLayer", s.UseDebugLayer);
	}
	return settings;
}
