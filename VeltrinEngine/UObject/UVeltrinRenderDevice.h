#pragma once

#include "UObject/USubsystem.h"

#include <string>

// The render device settings object; its settings are named after the ini keys that hold them.
class UVeltrinRenderDevice : public URenderDevice
{
public:
	using URenderDevice::URenderDevice;

	std::string GetPropertyAsString(NameString name) override
	{
		return name == NameString("Class") ? ClassText(FullClassName) : URenderDevice::GetPropertyAsString(name);
	}

	// The full script name of the class: the ini section of the settings.
	std::string FullClassName = "Engine.VeltrinRenderDevice";
	bool Translucency = true;
	bool VolumetricLighting = true;
	bool ShinySurfaces = true;
	bool Coronas = true;
	bool HighDetailActors = true;
};
