#pragma once

#include <cstdint>

class UObject;

// The native functions of script class TileWindow (Deus Ex): how its children are laid out in a line.
class NTileWindow
{
public:
	// Adds the natives of TileWindow to the native function registry.
	static void RegisterFunctions();

	static void SetMargins(UObject* self, float horizontal, float vertical);
	static void SetOrientation(UObject* self, uint8_t orientation);
	static void SetDirections(UObject* self, uint8_t horizontal, uint8_t vertical);
	static void SetOrder(UObject* self, uint8_t order);
	static void SetMinorSpacing(UObject* self, float spacing);
	static void SetMajorSpacing(UObject* self, float spacing);
	static void SetChildAlignments(UObject* self, uint8_t horizontal, uint8_t vertical);
	static void EnableWrapping(UObject* self, bool wrap);
	static void FillParent(UObject* self, bool fill);
	static void MakeWidthsEqual(UObject* self, bool equal);
	static void MakeHeightsEqual(UObject* self, bool equal);
};
