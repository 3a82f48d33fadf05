#pragma once

#include "VeltrinWidgets/Core/RenderAPI.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class JsonValue;

// The settings of the launcher's video page, read by every render device when it is created.
struct RenderDeviceSettings
{
	int32_t Type = 0;            // 0 Vulkan, 1 D3D11, 2 D3D12, 3 OpenGL
	bool UseVSync = true;
	int32_t Antialias = 2;       // 0 Off, 1 MSAA2x, 2 MSAA4x (what the launcher's page shows)
	// Whether Antialias is the user's own: the settings file gave it or the launcher's page set it. Only
	// the user's own value is written back to the file, and a device that rasterises on the processor
	// applies the default only where the user chose none (it has antialiasing off then).
	bool AntialiasChosen = false;
	int32_t Light = 0;           // 0 Normal, 1 OneX, 2 BrighterActors
	int32_t Gamma = 0;           // 0 D3D9 (plain gamma), 1 Parabolic (a parabolic lift, then gamma)
	bool GammaCorrectScreenshots = false;
	bool Hdr = false;
	int32_t HdrScale = 128;
	bool Bloom = false;
	int32_t BloomAmount = 128;
	bool UseDebugLayer = false;

	void ChooseAntialias(int32_t value)
	{
		Antialias = value;
		AntialiasChosen = true;
	}

	// The graphics interface the windows are made for: Type 1 Direct3D 11, 2 Direct3D 12, 3 OpenGL, any
	// other value Vulkan.
	RenderAPI GetRenderAPI() const
	{
		switch (Type)
		{
		case 1: return RenderAPI::D3D11;
		case 2: return RenderAPI::D3D12;
		case 3: return RenderAPI::OpenGL;
		default: return RenderAPI::Vulkan;
		}
	}
};

// The settings of the launcher's audio page: the output device the audio subsystem opens.
struct AudioDeviceSettings
{
	int32_t Type = 0; // 0 OpenAL, 1 the software mixer on ALSA, 2 silent
};

// The launcher's game list: the folders searched for installed games besides those of the command line.
struct GamesSettings
{
	std::vector<std::string> SearchList;
};

// The launcher settings file $HOME/.config/VeltrinEngine/Settings.json: sections "RenderDevice",
// "AudioDevice" and "Games". A missing file, section or key keeps the default; a file that is not JSON,
// or values of the wrong kind, keep the defaults of what they spoil and are reported in one log line. A
// damaged file is never rewritten by reading it.
class LauncherSettings
{
public:
	// The process-wide settings, read from the settings file on first use.
	static LauncherSettings& Get();

	// $HOME/.config/VeltrinEngine/Settings.json; raises when HOME is not set.
	static std::string GetFilePath();

	// The settings of a file (defaults when it is missing), of a JSON text and of a parsed document.
	// Problems go to the log, naming the source.
	static LauncherSettings Load(const std::filesystem::path& path);
	static LauncherSettings FromJson(const std::string& text, const std::string& source = "Settings.json");
	static LauncherSettings FromJson(const JsonValue& document, const std::string& source = "Settings.json");

	std::string ToJson() const;
	// Writes the settings (the folder is created); the old file stays until the new one is complete.
	void Save(const std::filesystem::path& path) const;
	void Save() const { Save(GetFilePath()); }

	RenderDeviceSettings RenderDevice;
	AudioDeviceSettings AudioDevice;
	GamesSettings Games;
};
