#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <string>

class UObject;

// The native functions of script class ModalWindow (Deus Ex): each casts Self to UModalWindow and calls its
// operation of the same name.
class NModalWindow
{
public:
	// Adds the natives of ModalWindow to the native function registry.
	static void RegisterFunctions();

	static void SetMouseFocusMode(UObject* self, uint8_t mode);
	static void IsCurrentModal(UObject* self, BitfieldBool& result);
};
