/*
 * Declares the static functions that script calls on ButtonWindow are bound to. They take the
 * script object as self, followed by the script's parameters in order, with std::optional marking
 * those that may be omitted.
 */
#pragma once

#include "Utils/Color.h"

#include <cstdint>
#include <optional>

// A forward declaration is enough because the signatures use only pointers to UObject; the cast to
// the button class needs the full type and is made in the source file.
class UObject;

// The native functions of script class ButtonWindow (Deus Ex); they serve toggles and check boxes too.
class NButtonWindow
{
public:
	// Adds the natives of ButtonWindow to the native function registry.
	static void RegisterFunctions();

	// The key is required here but optional in PressButton.
	static void ActivateButton(UObject* self, uint8_t key);
	static void SetActivateDelay(UObject* self, std::optional<float> delay);
	static void SetButtonTextures(UObject* self, std::optional<UObject*> texture0, std::optional<UObject*> texture1, std::optional<UObject*> texture2, std::optional<UObject*> texture3, std::optional<UObject*> texture4, std::optional<UObject*> texture5);
	static void SetButtonColors(UObject* self, std::optional<Color> color0, std::optional<Color> color1, std::optional<Color> color2, std::optional<Color> color3, std::optional<Color> color4, std::optional<Color> color5);
	static void SetTextColors(UObject* self, std::optional<Color> color0, std::optional<Color> color1, std::optional<Color> color2, std::optional<Color> color3, std::optional<Color> color4, std::optional<Color> color5);
	// Three parameters follow self, and the binder used at registration has to match that count.
	static void EnableAutoRepeat(UObject* self, std::optional<bool> enable, std::optional<float> initialDelay, std::optional<float> repeatRate);
	static void EnableRightMouseClick(UObject* self, std::optional<bool> enable);
	static void SetButtonSounds(UObject* self, std::optional<UObject*> pressSound, std::optional<UObject*> clickSound);
	static void PressButton(UObject* self, std::optional<uint8_t> key);
};
