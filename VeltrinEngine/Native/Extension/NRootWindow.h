#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <string>

class UObject;

// The native functions of script class RootWindow (Deus Ex): each casts Self to URootWindow and calls its
// operation of the same name.
class NRootWindow
{
public:
	// Adds the natives of RootWindow to the native function registry.
	static void RegisterFunctions();

	static void SetDefaultEditCursor(UObject* self, std::optional<UObject*> cursor);
	static void SetDefaultMovementCursors(UObject* self, std::optional<UObject*> move, std::optional<UObject*> horizontal, std::optional<UObject*> vertical, std::optional<UObject*> topLeft, std::optional<UObject*> topRight);
	static void EnableRendering(UObject* self, std::optional<bool> enable);
	static void IsRenderingEnabled(UObject* self, BitfieldBool& result);
	static void SetRenderViewport(UObject* self, float x, float y, float width, float height);
	static void ResetRenderViewport(UObject* self);
	static void SetRawBackground(UObject* self, std::optional<UObject*> texture, std::optional<Color> color);
	static void SetRawBackgroundSize(UObject* self, float width, float height);
	static void StretchRawBackground(UObject* self, std::optional<bool> stretch);
	static void EnablePositionalSound(UObject* self, std::optional<bool> enable);
	static void IsPositionalSoundEnabled(UObject* self, BitfieldBool& result);
	static void LockMouse(UObject* self, std::optional<bool> lockMove, std::optional<bool> lockButtons);
	static void ShowCursor(UObject* self, std::optional<bool> show);
	static void SetSnapshotSize(UObject* self, float width, float height);
	static void GenerateSnapshot(UObject* self, std::optional<bool> flag, UObject*& result);
};
