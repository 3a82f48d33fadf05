#pragma once

#include <cstdint>
#include <optional>

class UObject;

// The native functions of script class ScaleManagerWindow (Deus Ex): the scale it holds, its value field,
// buttons and layout.
class NScaleManagerWindow
{
public:
	// Adds the natives of ScaleManagerWindow to the native function registry.
	static void RegisterFunctions();

	static void SetScaleButtons(UObject* self, UObject* decrease, UObject* increase);
	static void SetValueField(UObject* self, UObject* field);
	static void SetScale(UObject* self, UObject* scale);
	static void SetManagerOrientation(UObject* self, uint8_t orientation);
	static void StretchScaleField(UObject* self, std::optional<bool> stretch);
	static void StretchValueField(UObject* self, std::optional<bool> stretch);
	static void SetManagerMargins(UObject* self, std::optional<float> width, std::optional<float> height);
	static void SetMarginSpacing(UObject* self, std::optional<float> spacing);
	static void SetManagerAlignments(UObject* self, uint8_t horizontal, uint8_t vertical);
};
