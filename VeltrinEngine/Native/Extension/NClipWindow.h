#pragma once

#include <optional>

class UObject;

// The native functions of script class ClipWindow (Deus Ex): the position and size of the clipped child.
// The scroll unit natives only report themselves.
class NClipWindow
{
public:
	// Adds the natives of ClipWindow to the native function registry.
	static void RegisterFunctions();

	static void SetChildPosition(UObject* self, int x, int y);
	static void GetChildPosition(UObject* self, int& x, int& y);
	static void SetUnitSize(UObject* self, int horizontal, int vertical);
	static void SetUnitWidth(UObject* self, int horizontal);
	static void SetUnitHeight(UObject* self, int vertical);
	static void ResetUnitSize(UObject* self);
	static void ResetUnitWidth(UObject* self);
	static void ResetUnitHeight(UObject* self);
	static void GetUnitSize(UObject* self, int& horizontal, int& vertical, int& horizontalPage, int& verticalPage);
	static void ForceChildSize(UObject* self, std::optional<bool> width, std::optional<bool> height);
	static void EnableSnapToUnits(UObject* self, std::optional<bool> snap);
	static void GetChild(UObject* self, UObject*& result);
};
