#include "UObject/World/UClient.h"

#include "Utils/GameLaunchInfo.h"
#include "UObject/SettingsTable.h"

namespace
{
	// The settings in the order they are loaded, saved and matched. The start-up mode is read and saved
	// but not set by name: a set of it only reaches the ini, for the next load.
	const SettingsTable<UVeltrinClient>& ClientSettings()
	{
		static const SettingsTable<UVeltrinClient> table({
			{ "StartupFullscreen", &UVeltrinClient::StartupFullscreen, false },
			{ "WindowedViewportX", &UVeltrinClient::WindowedViewportX },
			{ "WindowedViewportY", &UVeltrinClient::WindowedViewportY },
			{ "WindowedColorBits", &UVeltrinClient::WindowedColorBits },
			{ "FullscreenViewportX", &UVeltrinClient::FullscreenViewportX },
			{ "FullscreenViewportY", &UVeltrinClient::FullscreenViewportY },
			{ "FullscreenColorBits", &UVeltrinClient::FullscreenColorBits },
			{ "Brightness", &UVeltrinClient::Brightness },
			{ "UseJoystick", &UVeltrinClient::UseJoystick },
			{ "UseDirectInput", &UVeltrinClient::UseDirectInput },
			{ "MinDesiredFrameRate", &UVeltrinClient::MinDesiredFrameRate },
			{ "Decals", &UVeltrinClient::Decals },
			{ "NoDynamicLights", &UVeltrinClient::NoDynamicLights },
			{ "TextureDetail", &UVeltrinClient::TextureDetail },
			{ "SkinDetail", &UVeltrinClient::SkinDetail },
		});
		return table;
	}

	// Engines before 220 keep their client settings elsewhere; the object then neither loads nor saves.
	bool ClientSettingsInIni()
	{
		return GameLaunchInfo::Running().EngineVersion >= 220;
	}
}

Array<std::string> UVeltrinClient::GetSettingNames()
{
	return ClientSettings().Keys();
}

void UVeltrinClient::LoadConfig(NameString section)
{
	if (section.IsNone())
		section = NameString(FullClassName);
	if (ClientSettingsInIni())
		ClientSettings().Load(*this, section);
}

void UVeltrinClient::SaveConfig()
{
	if (ClientSettingsInIni())
		ClientSettings().Save(*this, NameString(FullClassName));
}

std::string UVeltrinClient::GetPropertyAsString(NameString name)
{
	return ClientSettings().GetByName(*this, name, FullClassName, "Veltrin.ViewportManager");
}

void UVeltrinClient::SetPropertyFromString(NameString name, const std::string& text)
{
	ClientSettings().SetByName(*this, name, text, FullClassName, "Veltrin.ViewportManager");
}
