#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"

#include <optional>
#include <string>

class UObject;

// The native functions of script class GameInfo. None of them reads or changes the GameInfo itself.
class NGameInfo
{
public:
	// Adds the natives of GameInfo to the native function registry: the Unreal 227 forms replace or add
	// to the ones every game has.
	static void RegisterFunctions();

	static void GetNetworkNumber(UObject* self, std::string& result);
	static void GetNetworkNumber_227(UObject* gameInfo, std::string& result);

	// The death message: "%k", "%o" and "%w" of the template become the killer, victim and weapon names.
	static void ParseKillMessage(const std::string& killerName, const std::string& victimName, const std::string& weaponName,
		const std::string& deathMessage, std::string& result);
	static void ParseKillMessage_227(const std::string& killerName, const std::string& victimName, const std::string& weaponName,
		const std::string& deathMessage, std::optional<bool> female, std::string& result);

	static void LoadTravelInventory(UObject* pawn, BitfieldBool& result);

	// "#" and the colour's R, G, B and A as two lower-case hexadecimal digits each.
	static void MakeColorCode(const Color& color, std::string& result);
	// Removes every "#" with the up to eight characters after it.
	static void StripColorCodes(std::string& text);
};
