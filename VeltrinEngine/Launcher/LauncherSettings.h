#pragma once

#include <string>

class JsonValue;

// The section "RenderDevice" of the launcher settings: the graphics API and what every render device
// copies at construction.
struct RenderDeviceSettings
{
	int Type = 0; // 0 Vulkan, 1 D3D11, 2 D3D12, 3 OpenGL
	bool UseVSync = true;
	int Antialias = 2; // 0 Off, 1 MSAA2x, 2 MSAA4x
	int Light = 0;     // 0 Normal, 1 OneX, 2 BrighterActors
	int Gamma = 0;     // 0 D3D9 (plain gamma), 1 Parabolic (a parabolic lift, then gamma)
	bool GammaCorrectScreenshots = false;
	bool Hdr = false;
	int HdrScale = 128;
	bool Bloom = false;
	int BloomAmount = 128;
	bool UseDebugLayer = false;
};

// The launcher's own settings file, $HOME/.config/VeltrinEngine/Settings.json. A missing file, section
// or key keeps the default.
class LauncherSettings
{
public:
	// The process-wide settings, read from the settings file on first use.
	static LauncherSettings& Get();

	// The settings of one file; a file that cannot be read or parsed gives the defaults.
	static LauncherSettings Load(const std::string& path);
	static LauncherSettings FromJson(const JsonValue& root);

	// The settings file of this user.
	static std::string GetFilePath();

	RenderDeviceSettings RenderDevice;
};
