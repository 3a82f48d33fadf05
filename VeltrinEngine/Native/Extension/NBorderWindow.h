#pragma once

#include <optional>

class UObject;

// The native functions of script class BorderWindow (Deus Ex): its border textures, child margins and
// move cursors.
class NBorderWindow
{
public:
	// Adds the natives of BorderWindow to the native function registry.
	static void RegisterFunctions();

	static void SetBorders(UObject* self, std::optional<UObject*> texture0, std::optional<UObject*> texture1, std::optional<UObject*> texture2, std::optional<UObject*> texture3, std::optional<UObject*> texture4, std::optional<UObject*> texture5, std::optional<UObject*> texture6, std::optional<UObject*> texture7, std::optional<UObject*> texture8);
	static void SetBorderMargins(UObject* self, std::optional<float> left, std::optional<float> right, std::optional<float> top, std::optional<float> bottom);
	static void BaseMarginsFromBorder(UObject* self, std::optional<bool> enable);
	static void EnableResizing(UObject* self, std::optional<bool> enable);
	static void SetMoveCursors(UObject* self, std::optional<UObject*> cursor0, std::optional<UObject*> cursor1, std::optional<UObject*> cursor2, std::optional<UObject*> cursor3, std::optional<UObject*> cursor4);
};
