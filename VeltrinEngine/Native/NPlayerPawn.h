#pragma once

#include "Utils/BitfieldBool.h"

#include <cstdint>
#include <string>

class UObject;

// The native functions of script class PlayerPawn: the player's console commands, client travel, the
// player options of the level's URL and their saved defaults, the clipboard and the entry level.
class NPlayerPawn
{
public:
	// Adds the natives of PlayerPawn to the native function registry.
	static void RegisterFunctions();

	static void ClientTravel(UObject* self, const std::string& url, uint8_t travelType, bool items);
	static void ClientMessage(UObject* self, const std::string& text);
	// The console line runs through the engine; the old games' ConsoleCommand drops the reply, which
	// ConsoleCommandResult returns.
	static void ConsoleCommand(UObject* self, const std::string& command, std::string& result);
	static void ConsoleCommand(UObject* self, const std::string& command);
	static void ConsoleCommandResult(UObject* self, const std::string& command, std::string& result);
	// Unreal 227: whether the key holds a button down now.
	static void IsPressing(UObject* self, uint8_t& key, BitfieldBool& result);
	static void CopyToClipboard(UObject* self, const std::string& text);
	static void PasteFromClipboard(UObject* self, std::string& result);
	// The saved default of a player option: section DefaultPlayer of the user ini.
	static void GetDefaultURL(UObject* self, const std::string& option, std::string& result);
	static void GetEntryLevel(UObject* self, UObject*& result);
	static void GetPlayerNetworkAddress(UObject* self, std::string& result);
	static void ResetKeyboard(UObject* self);
	// Sets a player option of the level's URL: the old form takes the option as written ("Key=Value" or a
	// bare key), the new form the key and value apart and saves the value as the default when asked.
	static void UpdateURL(UObject* self, const std::string& option);
	static void UpdateURL(UObject* self, const std::string& option, const std::string& value, bool saveAsDefault);
};
