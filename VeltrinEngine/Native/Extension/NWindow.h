/*
 * Gives script its way into the native window objects through static functions that keep no state
 * of their own, so whatever a call changes belongs to the window passed as self. Control arrives
 * through the registry that RegisterFunctions fills. Inputs come in by value or const reference
 * and answers leave through non-const references; a function that has a result takes it as its
 * last parameter. No function name is declared twice, so a pointer to one can be taken without
 * spelling out its parameter types; adding an overload would end that.
 */
#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Color.h"
#include "Utils/NameString.h"
#include "Utils/Vec.h"

#include <cstdint>
#include <optional>
#include <string>

// A forward declaration is enough because UObject appears here solely behind pointers; code that
// looks inside one has to include its definition.
class UObject;

// The native functions of script class Window (Deus Ex): each casts Self to UWindow and calls its operation
// of the same name with the arguments as given, optional ones present or absent.
class NWindow
{
public:
	// Adds the natives of Window to the native function registry.
	static void RegisterFunctions();

	// An omitted show arrives as an empty optional, which is not the same as false. The choice of
	// a default is therefore left to the window's operation and is not made in this layer.
	static void NewChild(UObject* self, UObject* newClass, std::optional<bool> show, UObject*& result);
	static void Destroy(UObject* self);
	static void DestroyAllChildren(UObject* self);
	static void Raise(UObject* self);
	static void Lower(UObject* self);
	static void GetParent(UObject* self, UObject*& result);
	static void GetRootWindow(UObject* self, UObject*& result);
	static void GetModalWindow(UObject* self, UObject*& result);
	static void GetTabGroupWindow(UObject* self, UObject*& result);
	static void GetTopChild(UObject* self, std::optional<bool> visibleOnly, UObject*& result);
	static void GetBottomChild(UObject* self, std::optional<bool> visibleOnly, UObject*& result);
	static void GetHigherSibling(UObject* self, std::optional<bool> visibleOnly, UObject*& result);
	static void GetLowerSibling(UObject* self, std::optional<bool> visibleOnly, UObject*& result);
	static void GetPlayerPawn(UObject* self, UObject*& result);
	static void SetClientObject(UObject* self, UObject* object);
	static void GetClientObject(UObject* self, UObject*& result);
	static void SetPos(UObject* self, float x, float y);
	static void SetWidth(UObject* self, float width);
	static void SetHeight(UObject* self, float height);
	static void SetSize(UObject* self, float width, float height);
	static void SetConfiguration(UObject* self, float x, float y, float width, float height);
	static void ResetSize(UObject* self);
	static void ResetWidth(UObject* self);
	static void ResetHeight(UObject* self);
	static void ResizeChild(UObject* self);
	// The alignments are plain bytes, so the types do not limit them to meaningful values. The
	// four floats are separate optionals in the order left, top, right, bottom: a call that gives
	// only right leaves left, top and bottom empty, not 0.
	static void SetWindowAlignments(UObject* self, uint8_t horizontal, uint8_t vertical, std::optional<float> left, std::optional<float> top, std::optional<float> right, std::optional<float> bottom);
	static void ConfigureChild(UObject* self, float x, float y, float width, float height);
	static void AskParentForReconfigure(UObject* self);
	static void AskParentToShowArea(UObject* self, std::optional<float> x, std::optional<float> y, std::optional<float> width, std::optional<float> height);
	static void QueryPreferredWidth(UObject* self, float height, float& result);
	static void QueryPreferredHeight(UObject* self, float width, float& result);
	// Two floats have to go back, so there is no single result as in QueryPreferredWidth and
	// QueryPreferredHeight; both leave through references, width first.
	static void QueryPreferredSize(UObject* self, float& width, float& height);
	static void QueryGranularity(UObject* self, float& horizontal, float& vertical);
	static void SetChildVisibility(UObject* self, bool show);
	// Boolean answers go out as BitfieldBool& while boolean arguments come in as plain bool. A C++
	// bool& cannot bind to a bit-field, so the two are not interchangeable in these signatures.
	static void IsPointInWindow(UObject* self, float x, float y, BitfieldBool& result);
	static void ConvertCoordinates(UObject* self, UObject* fromWindow, float fromX, float fromY, UObject* toWindow, float& toX, float& toY);
	static void ConvertVectorToCoordinates(UObject* self, const vec3& location, float& x, float& y, BitfieldBool& result);
	// The point comes in by value and the found coordinates leave through their own references, so
	// the x and y given by the caller are not overwritten.
	static void FindWindow(UObject* self, float x, float y, float& foundX, float& foundY, UObject*& result);
	static void Show(UObject* self, std::optional<bool> show);
	static void Hide(UObject* self);
	static void IsVisible(UObject* self, std::optional<bool> recurse, BitfieldBool& result);
	static void SetSensitivity(UObject* self, bool sensitive);
	static void EnableWindow(UObject* self, std::optional<bool> enable);
	static void DisableWindow(UObject* self);
	static void IsSensitive(UObject* self, std::optional<bool> recurse, BitfieldBool& result);
	static void SetSelectability(UObject* self, bool selectable);
	// Answers yes or no, unlike the MoveFocus and MoveTabGroup functions, which answer with an
	// object.
	static void SetFocusWindow(UObject* self, UObject* window, BitfieldBool& result);
	static void GetFocusWindow(UObject* self, UObject*& result);
	static void IsFocusWindow(UObject* self, BitfieldBool& result);
	static void MoveFocusLeft(UObject* self, UObject*& result);
	static void MoveFocusRight(UObject* self, UObject*& result);
	static void MoveFocusUp(UObject* self, UObject*& result);
	static void MoveFocusDown(UObject* self, UObject*& result);
	static void MoveTabGroupNext(UObject* self, UObject*& result);
	static void MoveTabGroupPrev(UObject* self, UObject*& result);
	static void GrabMouse(UObject* self);
	static void UngrabMouse(UObject* self);
	static void GetCursorPos(UObject* self, float& x, float& y);
	static void SetCursorPos(UObject* self, float x, float y);
	// An optional object has three states that must stay apart: omitted (empty optional), None (an
	// optional holding a null pointer) and an actual object. Testing only has_value() would take
	// None for an object.
	static void SetDefaultCursor(UObject* self, UObject* cursor, std::optional<UObject*> shadow, std::optional<float> hotX, std::optional<float> hotY, std::optional<Color> color);
	static void IsKeyDown(UObject* self, uint8_t key, BitfieldBool& result);
	static void SetAcceleratorText(UObject* self, const std::string& text);
	static void SetBackground(UObject* self, UObject* texture);
	static void SetBackgroundStyle(UObject* self, uint8_t style);
	static void SetBackgroundSmoothing(UObject* self, bool smooth);
	static void SetBackgroundStretching(UObject* self, bool stretch);
	static void SetTileColor(UObject* self, const Color& color);
	static void SetTextColor(UObject* self, const Color& color);
	static void SetFont(UObject* self, UObject* font);
	static void SetFonts(UObject* self, UObject* normalFont, UObject* boldFont);
	static void SetNormalFont(UObject* self, UObject* font);
	static void SetBoldFont(UObject* self, UObject* font);
	static void EnableSpecialText(UObject* self, std::optional<bool> enable);
	static void EnableTranslucentText(UObject* self, std::optional<bool> enable);
	static void SetBaselineData(UObject* self, std::optional<float> baselineOffset, std::optional<float> underlineHeight);
	static void CarriageReturn(UObject* self, std::string& result);
	static void ConvertScriptString(UObject* self, const std::string& text, std::string& result);
	static void ChangeStyle(UObject* self);
	static void GetGC(UObject* self, UObject*& result);
	static void ReleaseGC(UObject* self, UObject* gc);
	static void PlaySound(UObject* self, UObject* sound, std::optional<float> volume, std::optional<float> pitch, std::optional<float> x, std::optional<float> y);
	static void SetSoundVolume(UObject* self, float volume);
	static void SetFocusSounds(UObject* self, std::optional<UObject*> focusSound, std::optional<UObject*> unfocusSound);
	static void SetVisibilitySounds(UObject* self, std::optional<UObject*> visibleSound, std::optional<UObject*> invisibleSound);
	// The int in result is the caller's handle on the timer, matching the int id that RemoveTimer
	// takes. A clientData of 0 differs from an omitted one, and function is passed by name, not as
	// a pointer.
	static void AddTimer(UObject* self, float time, std::optional<bool> loop, std::optional<int> clientData, std::optional<NameString> function, int& result);
	static void RemoveTimer(UObject* self, int id);
	static void GetTickOffset(UObject* self, float& result);
	static void AddActorRef(UObject* self, UObject* actor);
	static void RemoveActorRef(UObject* self, UObject* actor);
	static void IsActorValid(UObject* self, UObject* actor, BitfieldBool& result);
};
