#pragma once

#include "UObject/USubsystem.h"

#include <string>

class UVeltrinNetworkDevice : public UNetDriver
{
public:
	using UNetDriver::UNetDriver;

	// The device has no settings: only "Class" answers; other names are logged. A set is logged and its
	// text written to the device's section all the same.
	std::string GetPropertyAsString(NameString name) override;
	void SetPropertyFromString(NameString name, const std::string& text) override;

	// The full script name of the class: the ini section of the device's settings.
	std::string FullClassName = "Engine.VeltrinNetworkDevice";
};
