#pragma once

#include "Utils/Color.h"

#include <cstdint>
#include <optional>

class UObject;

// The native functions of script class CheckboxWindow (Deus Ex).
class NCheckboxWindow
{
public:
	// Adds the natives of CheckboxWindow to the native function registry.
	static void RegisterFunctions();

	static void SetCheckboxTextures(UObject* self, std::optional<UObject*> toggleOff, std::optional<UObject*> toggleOn, std::optional<float> textureWidth, std::optional<float> textureHeight);
	static void SetCheckboxSpacing(UObject* self, float spacing);
	static void ShowCheckboxOnRightSide(UObject* self, std::optional<bool> right);
	static void SetCheckboxStyle(UObject* self, uint8_t style);
	static void SetCheckboxColor(UObject* self, const Color& color);
};
