/*
 * Loads, saves and looks up the render switches through one table that pairs each ini key with the
 * member it fills, so a new switch needs a member and a row here.
 */
#include "UObject/World/UVeltrinRenderDevice.h"

#include "UObject/SettingsTable.h"

namespace
{
	const SettingsTable<UVeltrinRenderDevice>& RenderSettings()
	{
		// Built on the first call and shared by every device object: it holds member pointers, not
		// values, so each call passes the object to work on.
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
	// Always the object's own section, even when LoadConfig read the values from another one.
	RenderSettings().Save(*this, NameString(FullClassName));
}

std::string UVeltrinRenderDevice::GetPropertyAsString(NameString name)
{
	return RenderSettings().GetByName(*this, name, FullClassName, "VeltrinRenderDevice");
}

void UVeltrinRenderDevice::SetPropertyFromString(NameString name, const std::string& text)
{
	RenderSettings().SetByName(*this, name, text, FullClassName, "VeltrinRenderDevice");
}
