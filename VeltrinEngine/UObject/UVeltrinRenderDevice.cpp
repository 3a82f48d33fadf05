/*
 * Moves the render switches between their members and the ini. A single table pairs each name with
 * its member; LoadConfig, SaveConfig and the access by name work through it, and a name it lacks
 * is logged without stopping the call.
 */
#include "UObject/UVeltrinRenderDevice.h"

#include "UObject/SettingsTable.h"
#include "Utils/Logger.h"

namespace
{
	const SettingsTable<UVeltrinRenderDevice>& RenderSettings()
	{
		static const SettingsTable<UVeltrinRenderDevice> table({
			{ "Translucency", &UVeltrinRenderDevice::Translucency },
			{ "VolumetricLighting", &UVeltrinRenderDevice::VolumetricLighting },
			{ "ShinySurfaces", &UVeltrinRenderDevice::ShinySurfaces },
			{ "Coronas", &UVeltrinRenderDevice::Coronas },
			{ "HighDetailActors", &UVeltrinRenderDevice::HighDetailActors },
		});
		return table;
	}
}

Array<std::string> UVeltrinRenderDevice::GetSettingNames()
{
	return RenderSettings().Keys();
}

void UVeltrinRenderDevice::LoadConfig(NameString section)
{
	RenderSettings().Load(*this, section.IsNone() ? NameString(FullClassName) : section);
}

void UVeltrinRenderDevice::SaveConfig()
{
	RenderSettings().Save(*this, NameString(FullClassName));
}

std::string UVeltrinRenderDevice::GetPropertyAsString(NameString name)
{
	// The table has no Class entry, so this name is answered before the lookup would log it as
	// unknown.
	if (name == NameString("Class"))
		return ClassText(FullClassName);
	std::string text;
	if (!RenderSettings().Get(*this, name, text))
		LogMessage("Queried unknown property for VeltrinRenderDevice: " + name.ToString());
	return text;
}

void UVeltrinRenderDevice::SetPropertyFromString(NameString name, const std::string& text)
{
	if (!RenderSettings().Set(*this, name, text))
		LogMessage("Setting unknown property for VeltrinRenderDevice: " + name.ToString());
	// Runs for unknown names too, so their text still reaches WriteSettingText.
	WriteSettingText(NameString(FullClassName), name, text);
}
