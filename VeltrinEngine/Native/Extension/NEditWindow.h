/*
 * Declares the handlers that the VM calls for an edit window, all static, with the object passed
 * as self instead of this. The parameter types mirror the script signature: std::optional marks an
 * argument script may omit, and a non-const reference marks a value that goes back to script. The
 * class has no data members, so calls share nothing except through the object itself.
 */
#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"

#include <cstdint>
#include <optional>
#include <string>

// A forward declaration is enough, since UObject appears here only behind pointers, also inside
// std::optional.
class UObject;

// The native functions of script class EditWindow (Deus Ex): editing, the insertion point and the
// selection, switches, look and sounds of an editable text field.
class NEditWindow
{
public:
	// Adds the natives of EditWindow to the native function registry.
	static void RegisterFunctions();

	// The result comes last, after the script arguments, and counts as a parameter for the binder
	// that registers the function.
	static void InsertText(UObject* self, std::optional<std::string> text, std::optional<bool> flag1, std::optional<bool> flag2, BitfieldBool& result);
	static void DeleteChar(UObject* self, std::optional<bool> before, std::optional<bool> flag);
	static void Copy(UObject* self);
	static void Cut(UObject* self);
	static void Paste(UObject* self);
	static void ClearUndo(UObject* self);
	static void Undo(UObject* self);
	static void Redo(UObject* self);
	static void SetMaxUndos(UObject* self, int count);
	static void SetMaxSize(UObject* self, int size);
	static void MoveInsertionPoint(UObject* self, uint8_t move, std::optional<bool> extend);
	static void SetInsertionPoint(UObject* self, int position, std::optional<bool> extend);
	static void GetInsertionPoint(UObject* self, int& result);
	static void SetSelectedArea(UObject* self, int startPos, int count);
	// Both references are outputs; what they held before the call is not an input of this
	// signature.
	static void GetSelectedArea(UObject* self, int& startPos, int& count);
	static void EnableEditing(UObject* self, std::optional<bool> enable);
	static void IsEditingEnabled(UObject* self, BitfieldBool& result);
	static void EnableSingleLineEditing(UObject* self, std::optional<bool> enable);
	static void IsSingleLineEditingEnabled(UObject* self, BitfieldBool& result);
	static void EnableUppercaseOnly(UObject* self, std::optional<bool> enable);
	static void ClearTextChangedFlag(UObject* self);
	static void SetTextChangedFlag(UObject* self, std::optional<bool> changed);
	static void HasTextChanged(UObject* self, BitfieldBool& result);
	static void SetInsertionPointBlinkRate(UObject* self, std::optional<float> start, std::optional<float> period);
	// An omitted texture and a texture given as null are different values of this type.
	static void SetInsertionPointTexture(UObject* self, std::optional<UObject*> texture, std::optional<Color> color);
	static void SetInsertionPointType(UObject* self, uint8_t type, std::optional<float> width, std::optional<float> height);
	static void SetSelectedAreaTexture(UObject* self, std::optional<UObject*> texture, std::optional<Color> color);
	static void SetSelectedAreaTextColor(UObject* self, std::optional<Color> color);
	static void SetEditCursor(UObject* self, std::optional<UObject*> cursor, std::optional<UObject*> shadow, std::optional<Color> color);
	// Each sound is optional by itself, so a call may set the third and leave out the first two.
	static void SetEditSounds(UObject* self, std::optional<UObject*> typeSound, std::optional<UObject*> deleteSound, std::optional<UObject*> enterSound, std::optional<UObject*> moveSound);
	static void PlayEditSound(UObject* self, UObject* sound, std::optional<float> volume, std::optional<float> pitch);
};
