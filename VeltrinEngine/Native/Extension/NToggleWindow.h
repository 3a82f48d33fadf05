#pragma once

#include "Utils/BitfieldBool.h"

#include <optional>

class UObject;

// The native functions of script class ToggleWindow (Deus Ex); they serve check boxes too.
class NToggleWindow
{
public:
	// Adds the natives of ToggleWindow to the native function registry.
	static void RegisterFunctions();

	static void ChangeToggle(UObject* self);
	static void SetToggle(UObject* self, bool toggle);
	static void GetToggle(UObject* self, BitfieldBool& result);
	static void SetToggleSounds(UObject* self, std::optional<UObject*> enableSound, std::optional<UObject*> disableSound);
};
