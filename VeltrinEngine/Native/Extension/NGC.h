/*
 * Declares the entry points through which script calls reach a graphics context object. They are
 * static and take that object as self, so the script machine can call them as plain functions.
 * Answers go out through non-const references, and every function returns void. Drawing calls
 * carry coordinates with their text, texture or actor, while style, colors, fonts and alignment
 * are set by separate calls and are state of the object behind self.
 */
#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <string>

// Forward declarations are enough because these types appear here just as pointers and references;
// code that casts a UObject or looks inside an ObjectElements needs the full definitions.
class UObject;
struct ObjectElements;

// The native functions of script class GC, the Deus Ex graphics context: each casts Self to UGC and calls
// its operation of the same name.
class NGC
{
public:
	// Adds the natives of GC to the native function registry.
	static void RegisterFunctions();

	static void EnableSmoothing(UObject* self, bool enable);
	// BitfieldBool takes the place of bool& because Unreal packs script bools as single bits of a
	// shared word, and C++ cannot bind a reference to one bit.
	static void IsSmoothingEnabled(UObject* self, BitfieldBool& result);
	// Script enums are bytes in Unreal, so the signature admits 0 to 255 and does not confine
	// style to the members of an enum.
	static void SetStyle(UObject* self, uint8_t style);
	static void GetStyle(UObject* self, uint8_t& result);
	static void EnableDrawing(UObject* self, bool enable);
	static void IsDrawingEnabled(UObject* self, BitfieldBool& result);
	static void EnableMasking(UObject* self, bool enable);
	static void IsMaskingEnabled(UObject* self, BitfieldBool& result);
	static void EnableTranslucency(UObject* self, bool enable);
	static void IsTranslucencyEnabled(UObject* self, BitfieldBool& result);
	static void EnableModulation(UObject* self, bool enable);
	static void IsModulationEnabled(UObject* self, BitfieldBool& result);
	static void SetTileColor(UObject* self, const Color& color);
	static void GetTileColor(UObject* self, Color& result);
	static void SetTextColor(UObject* self, const Color& color);
	static void GetTextColor(UObject* self, Color& result);
	static void SetFont(UObject* self, UObject* font);
	static void SetNormalFont(UObject* self, UObject* font);
	static void SetBoldFont(UObject* self, UObject* font);
	static void SetFonts(UObject* self, UObject* normalFont, UObject* boldFont);
	static void GetFonts(UObject* self, UObject*& normalFont, UObject*& boldFont);
	static void EnableTranslucentText(UObject* self, bool enable);
	static void IsTranslucentTextEnabled(UObject* self, BitfieldBool& result);
	static void SetTextVSpacing(UObject* self, float spacing);
	static void GetTextVSpacing(UObject* self, float& result);
	static void SetHorizontalAlignment(UObject* self, uint8_t alignment);
	static void GetHorizontalAlignment(UObject* self, uint8_t& result);
	static void SetVerticalAlignment(UObject* self, uint8_t alignment);
	static void GetVerticalAlignment(UObject* self, uint8_t& result);
	static void SetAlignments(UObject* self, uint8_t horizontal, uint8_t vertical);
	static void GetAlignments(UObject* self, uint8_t& horizontal, uint8_t& vertical);
	static void EnableWordWrap(UObject* self, bool enable);
	static void IsWordWrapEnabled(UObject* self, BitfieldBool& result);
	static void EnableSpecialText(UObject* self, bool enable);
	static void IsSpecialTextEnabled(UObject* self, BitfieldBool& result);
	// Either value can be missing on its own, and a missing one is distinct from a given 0.0f.
	static void SetBaselineData(UObject* self, std::optional<float> baselineOffset, std::optional<float> underlineHeight);
	static void GetFontHeight(UObject* self, std::optional<bool> bold, float& result);
	// Unlike in the other getters, the outputs stand before an input: the order is width,
	// extentWidth, extentHeight, text.
	static void GetTextExtent(UObject* self, float width, float& extentWidth, float& extentHeight, const std::string& text);
	static void DrawText(UObject* self, float x, float y, float width, float height, const std::string& text);
	static void DrawIcon(UObject* self, float x, float y, UObject* texture);
	static void DrawTexture(UObject* self, float x, float y, float width, float height, float sourceX, float sourceY, UObject* texture);
	static void DrawPattern(UObject* self, float x, float y, float width, float height, float originX, float originY, UObject* texture);
	static void DrawStretchedTexture(UObject* self, float x, float y, float width, float height, float sourceX, float sourceY, float sourceWidth, float sourceHeight, UObject* texture);
	static void DrawBox(UObject* self, float x, float y, float width, float height, float originX, float originY, float thickness, UObject* texture);
	static void DrawBorders(UObject* self, float x, float y, float width, float height, float left, float right, float top, float bottom, ObjectElements& borders, std::optional<bool> stretchHorizontally, std::optional<bool> stretchVertically);
	static void ClearZ(UObject* self);
	static void CopyGC(UObject* self, UObject* other);
	static void PushGC(UObject* self, int& result);
	// The int that PushGC hands to script has the type that level takes here; a call without a
	// level arrives as an empty optional, not as 0.
	static void PopGC(UObject* self, std::optional<int> level);
	static void Intersect(UObject* self, float x, float y, float width, float height);
	// texture has three states: omitted, given as null, and given as an object. has_value() is
	// true for the second as well, so the pointer needs its own null test.
	static void DrawActor(UObject* self, UObject* actor, std::optional<bool> clearZ, std::optional<bool> viewPosition, std::optional<bool> useLight, std::optional<float> fov, std::optional<float> zoom, std::optional<UObject*> texture);
};
