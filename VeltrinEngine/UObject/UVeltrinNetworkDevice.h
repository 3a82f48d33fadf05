#pragma once

#include "UObject/USubsystem.h"

#include <string>

class UVeltrinNetworkDevice : public UNetDriver
{
public:
	using UNetDriver::UNetDriver;

	std::string GetPropertyAsString(NameString name) override
	{
		return name == NameString("Class") ? ClassText(FullClassName) : UNetDriver::GetPropertyAsString(name);
	}

	// The full script name of the class: the ini section of the device's settings.
	std::string FullClassName = "Engine.VeltrinNetworkDevice";
};
