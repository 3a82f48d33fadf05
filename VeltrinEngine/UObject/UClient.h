#pragma once

#include "UObject/UObject.h"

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
