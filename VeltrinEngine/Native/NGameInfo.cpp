#include "Native/NGameInfo.h"

#include "Utils/GameLaunchInfo.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

#include <cstdio>

void NGameInfo::RegisterFunctions()
{
	bool unreal227 = IsUnreal227(GameLaunchInfo::Running());
	RegisterVMNativeFunc_1("GameInfo", "GetNetworkNumber", &NGameInfo::GetNetworkNumber, 0);
	if (unreal227)
		RegisterVMNativeFunc_6("GameInfo", "ParseKillMessage", &NGameInfo::ParseKillMessage_227, 0);
	else
		RegisterVMNativeFunc_5("GameInfo", "ParseKillMessage", &NGameInfo::ParseKillMessage, 0);
	if (!unreal227)
		return;
	// By name under the same names: it takes the place of the first form.
	RegisterVMNativeFunc_2("GameInfo", "GetNetworkNumber", &NGameInfo::GetNetworkNumber_227, 0);
	RegisterVMNativeFunc_2("GameInfo", "LoadTravelInventory", &NGameInfo::LoadTravelInventory, 920);
	RegisterVMNativeFunc_2("GameInfo", "MakeColorCode", &NGameInfo::MakeColorCode, 0);
	RegisterVMNativeFunc_1("GameInfo", "StripColorCodes", &NGameInfo::StripColorCodes, 0);
}

void NGameInfo::GetNetworkNumber(UObject*, std::string& result)
{
	LogUnimplemented("GetNetworkNumber");
	result = "0";
}

void NGameInfo::GetNetworkNumber_227(UObject*, std::string& result)
{
	LogUnimplemented("GameInfo.GetNetworkNumber() [U227]");
	result.clear();
}

void NGameInfo::ParseKillMessage(const std::string& killerName, const std::string& victimName, const std::string& weaponName,
	const std::string& deathMessage, std::string& result)
{
	std::string message;
	message.reserve(deathMessage.size() * 2);
	size_t i = 0;
	while (i < deathMessage.size())
	{
		// A '%' before another character is dropped; that character is looked at again, so "%%k" is
		// the killer's name. Only the three lower-case letters are placeholders.
		if (deathMessage[i] == '%' && i + 1 < deathMessage.size())
		{
			char next = deathMessage[i + 1];
			const std::string* inserted = next == 'k' ? &killerName : next == 'o' ? &victimName : next == 'w' ? &weaponName : nullptr;
			if (inserted)
			{
				message += *inserted;
				i += 2;
			}
			else
			{
				i++;
			}
			continue;
		}
		message += deathMessage[i++];
	}
	result = std::move(message);
}

void NGameInfo::ParseKillMessage_227(const std::string& killerName, const std::string& victimName, const std::string& weaponName,
	const std::string& deathMessage, std::optional<bool>, std::string& result)
{
	LogUnimplemented("GameInfo.ParseKillMessage() - U227 optional parameter bFemale");
	ParseKillMessage(killerName, victimName, weaponName, deathMessage, result);
}

void NGameInfo::LoadTravelInventory(UObject*, BitfieldBool& result)
{
	LogUnimplemented("GameInfo.LoadTravelInventory() [U227]");
	result = false;
}

void NGameInfo::MakeColorCode(const Color& color, std::string& result)
{
	char text[10];
	std::snprintf(text, sizeof(text), "#%02x%02x%02x%02x", color.R, color.G, color.B, color.A);
	result = text;
}

void NGameInfo::StripColorCodes(std::string& text)
{
	// Each erasure starts the search again at the beginning, so a '#' inside a code starts no code of
	// its own.
	for (size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#'))
		text.erase(hash, 9);
}
