#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <string>

class UObject;

// The native function of script class RadioBoxWindow (Deus Ex): it casts Self to URadioBoxWindow and calls
// its operation of the same name.
class NRadioBoxWindow
{
public:
	// Adds the natives of RadioBoxWindow to the native function registry.
	static void RegisterFunctions();

	static void GetEnabledToggle(UObject* self, UObject*& result);
};
