#pragma once

#include "UObject/UObject.h"
#include "Utils/Array.h"

#include <cstdint>
#include <string>

class UClient : public UObject
{
public:
	using UObject::UObject;
};

// The engine's own client settings object; its settings are named after the ini keys that hold them.
class UVeltrinClient : public UClient
{
public:
	using UClient::UClient;

	// Reads the settings from a section of the system ini (None: its own section); engines before 220
	// read nothing. A missing key keeps the setting.
	void LoadConfig(NameString section);
	// Writes the settings to its own section (engines before 220: nothing).
	void SaveConfig() override;
	// One setting by name, in its ini text form; "Class" gives the class text. Unknown names are logged.
	std::string GetPropertyAsString(NameString name) override;
	// Sets a setting from text (StartupFullscreen only through the ini); the text always goes to the ini.
	void SetPropertyFromString(NameString name, const std::string& text) override;
	// The settings' names in the order they are loaded, saved and matched.
	static Array<std::string> GetSettingNames();

	// The full script name of the class: the ini section of the settings.
	std::string FullClassName = "Engine.VeltrinClient";
	bool StartupFullscreen = false;
	int32_t WindowedViewportX = 1920;
	int32_t WindowedViewportY = 1080;
	int32_t WindowedColorBits = 32;
	int32_t FullscreenViewportX = 0;
	int32_t FullscreenViewportY = 0;
	int32_t FullscreenColorBits = 32;
	float Brightness = 0.5f;
	bool UseJoystick = false;
	bool UseDirectInput = true;
	int32_t MinDesiredFrameRate = 200;
	bool Decals = true;
	bool NoDynamicLights = false;
	std::string TextureDetail = "High";
	std::string SkinDetail = "High";
};
