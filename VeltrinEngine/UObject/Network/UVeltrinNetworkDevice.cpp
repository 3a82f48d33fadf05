#include "UObject/Network/UVeltrinNetworkDevice.h"

#include "UObject/SettingsTable.h"
#include "Utils/Logger.h"

std::string UVeltrinNetworkDevice::GetPropertyAsString(NameString name)
{
	if (name == NameString("Class"))
		return ClassText(FullClassName);
	LogMessage("Queried unknown property for VeltrinNetworkDevice: " + name.ToString());
	return {};
}

void UVeltrinNetworkDevice::SetPropertyFromString(NameString name, const std::string& text)
{
	// The device has no settings of its own; what is set is kept in the ini all the same.
	LogMessage("Setting unknown property for VeltrinNetworkDevice: " + name.ToString());
	WriteSettingText(NameString(FullClassName), name, text);
}
