#pragma once

#include "UObject/USubsystem.h"
#include "Utils/Array.h"

#include <string>

// The render device settings object; its settings are named after the ini keys that hold them.
class UVeltrinRenderDevice : public URenderDevice
{
public:
	using URenderDevice::URenderDevice;

	// Reads the five switches from a section of the system ini (None: its own); a missing key keeps one.
	void LoadConfig(NameString section) override;
	void SaveConfig() override;
	// One switch by name ("True" or "False"); "Class" gives the class text. Unknown names are logged.
	std::string GetPropertyAsString(NameString name) override;
	// Sets a switch from text; the text always goes to the ini, known name or not.
	void SetPropertyFromString(NameString name, const std::string& text) override;
	// The switches' names in the order they are loaded, saved and matched.
	static Array<std::string> GetSettingNames();

	// The full script name of the class: the ini section of the settings.
	std::string FullClassName = "Engine.VeltrinRenderDevice";
	bool Translucency = true;
	bool VolumetricLighting = true;
	bool ShinySurfaces = true;
	bool Coronas = true;
	bool HighDetailActors = true;
};
