#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/NameString.h"

#include <cstdint>
#include <optional>

class UObject;

// The native functions of script class ScriptedPawn (Deus Ex): alliances, enemies, carcasses and the
// pawn's conversation binding.
class NScriptedPawn
{
public:
	// Adds the natives of ScriptedPawn to the native function registry.
	static void RegisterFunctions();

	static void ConBindEvents(UObject* self);
	static void IsValidEnemy(UObject* self, UObject* pawn, std::optional<bool> checkEnemy, BitfieldBool& result);
	static void GetAllianceType(UObject* self, const NameString& alliance, uint8_t& result);
	static void GetPawnAllianceType(UObject* self, UObject* pawn, uint8_t& result);
	static void HaveSeenCarcass(UObject* self, const NameString& carcass, BitfieldBool& result);
	static void AddCarcass(UObject* self, const NameString& carcass);
};
