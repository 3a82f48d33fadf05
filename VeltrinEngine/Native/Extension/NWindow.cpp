/*
 * Forms the bridge between script class Window and the C++ class UWindow. RegisterFunctions enters
 * each static function under its script name and number. When a script calls one, the function
 * casts self to UWindow, casts those arguments that must be windows or classes, runs the method of
 * the same name and stores any answer through a reference. No state is kept between calls:
 * children, focus, timers and the rest are reached through self. Omitted arguments stay empty
 * optionals, so UWindow decides what they mean.
 */
#include "Native/Extension/NWindow.h"

#include "UObject/UClass.h"
#include "UObject/Extension/UGC.h"
#include "UObject/World/UPawn.h"
#include "UObject/Extension/UTabGroupWindow.h"
#include "UObject/Extension/UWindow.h"
#include "VM/NativeFuncBinders.h"

// The entries are grouped by topic, not by number, so check the whole list before giving a number
// to a new one. The suffix counts the parameters after self, inputs and results alike: Destroy has
// none and uses 0, while NewChild has newClass, show and result and uses 3.
void NWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_3("Window", "NewChild", &NWindow::NewChild, 1410);
	RegisterVMNativeFunc_0("Window", "Destroy", &NWindow::Destroy, 1409);
	RegisterVMNativeFunc_0("Window", "DestroyAllChildren", &NWindow::DestroyAllChildren, 1459);
	RegisterVMNativeFunc_0("Window", "Raise", &NWindow::Raise, 1411);
	RegisterVMNativeFunc_0("Window", "Lower", &NWindow::Lower, 1412);
	RegisterVMNativeFunc_1("Window", "GetParent", &NWindow::GetParent, 1428);
	RegisterVMNativeFunc_1("Window", "GetRootWindow", &NWindow::GetRootWindow, 1425);
	RegisterVMNativeFunc_1("Window", "GetModalWindow", &NWindow::GetModalWindow, 1426);
	RegisterVMNativeFunc_1("Window", "GetTabGroupWindow", &NWindow::GetTabGroupWindow, 1427);
	RegisterVMNativeFunc_2("Window", "GetTopChild", &NWindow::GetTopChild, 1455);
	RegisterVMNativeFunc_2("Window", "GetBottomChild", &NWindow::GetBottomChild, 1456);
	RegisterVMNativeFunc_2("Window", "GetHigherSibling", &NWindow::GetHigherSibling, 1457);
	RegisterVMNativeFunc_2("Window", "GetLowerSibling", &NWindow::GetLowerSibling, 1458);
	RegisterVMNativeFunc_1("Window", "GetPlayerPawn", &NWindow::GetPlayerPawn, 1429);
	RegisterVMNativeFunc_1("Window", "SetClientObject", &NWindow::SetClientObject, 1487);
	RegisterVMNativeFunc_1("Window", "GetClientObject", &NWindow::GetClientObject, 1488);
	RegisterVMNativeFunc_2("Window", "SetPos", &NWindow::SetPos, 1432);
	RegisterVMNativeFunc_1("Window", "SetWidth", &NWindow::SetWidth, 1433);
	RegisterVMNativeFunc_1("Window", "SetHeight", &NWindow::SetHeight, 1434);
	RegisterVMNativeFunc_2("Window", "SetSize", &NWindow::SetSize, 1431);
	RegisterVMNativeFunc_4("Window", "SetConfiguration", &NWindow::SetConfiguration, 1430);
	RegisterVMNativeFunc_0("Window", "ResetSize", &NWindow::ResetSize, 1435);
	RegisterVMNativeFunc_0("Window", "ResetWidth", &NWindow::ResetWidth, 1436);
	RegisterVMNativeFunc_0("Window", "ResetHeight", &NWindow::ResetHeight, 1437);
	RegisterVMNativeFunc_0("Window", "ResizeChild", &NWindow::ResizeChild, 1462);
	// All six parameters are inputs. ConvertCoordinates also uses the form ending in 6, but there
	// the last two are outputs; the suffix does not tell the two kinds apart.
	RegisterVMNativeFunc_6("Window", "SetWindowAlignments", &NWindow::SetWindowAlignments, 1438);
	RegisterVMNativeFunc_4("Window", "ConfigureChild", &NWindow::ConfigureChild, 1461);
	RegisterVMNativeFunc_0("Window", "AskParentForReconfigure", &NWindow::AskParentForReconfigure, 1460);
	RegisterVMNativeFunc_4("Window", "AskParentToShowArea", &NWindow::AskParentToShowArea, 1468);
	RegisterVMNativeFunc_2("Window", "QueryPreferredWidth", &NWindow::QueryPreferredWidth, 1463);
	RegisterVMNativeFunc_2("Window", "QueryPreferredHeight", &NWindow::QueryPreferredHeight, 1464);
	RegisterVMNativeFunc_2("Window", "QueryPreferredSize", &NWindow::QueryPreferredSize, 1465);
	RegisterVMNativeFunc_2("Window", "QueryGranularity", &NWindow::QueryGranularity, 1466);
	RegisterVMNativeFunc_1("Window", "SetChildVisibility", &NWindow::SetChildVisibility, 1467);
	RegisterVMNativeFunc_3("Window", "IsPointInWindow", &NWindow::IsPointInWindow, 1471);
	RegisterVMNativeFunc_6("Window", "ConvertCoordinates", &NWindow::ConvertCoordinates, 1449);
	RegisterVMNativeFunc_4("Window", "ConvertVectorToCoordinates", &NWindow::ConvertVectorToCoordinates, 1489);
	// Counts x, y, the two outputs foundX and foundY, and the returned window, which makes 5.
	RegisterVMNativeFunc_5("Window", "FindWindow", &NWindow::FindWindow, 1472);
	RegisterVMNativeFunc_1("Window", "Show", &NWindow::Show, 1413);
	RegisterVMNativeFunc_0("Window", "Hide", &NWindow::Hide, 1414);
	RegisterVMNativeFunc_2("Window", "IsVisible", &NWindow::IsVisible, 1415);
	RegisterVMNativeFunc_1("Window", "SetSensitivity", &NWindow::SetSensitivity, 1416);
	RegisterVMNativeFunc_1("Window", "EnableWindow", &NWindow::EnableWindow, 1417);
	RegisterVMNativeFunc_0("Window", "DisableWindow", &NWindow::DisableWindow, 1418);
	RegisterVMNativeFunc_2("Window", "IsSensitive", &NWindow::IsSensitive, 1419);
	RegisterVMNativeFunc_1("Window", "SetSelectability", &NWindow::SetSelectability, 1420);
	RegisterVMNativeFunc_2("Window", "SetFocusWindow", &NWindow::SetFocusWindow, 1440);
	RegisterVMNativeFunc_1("Window", "GetFocusWindow", &NWindow::GetFocusWindow, 1441);
	RegisterVMNativeFunc_1("Window", "IsFocusWindow", &NWindow::IsFocusWindow, 1448);
	RegisterVMNativeFunc_1("Window", "MoveFocusLeft", &NWindow::MoveFocusLeft, 1442);
	RegisterVMNativeFunc_1("Window", "MoveFocusRight", &NWindow::MoveFocusRight, 1443);
	RegisterVMNativeFunc_1("Window", "MoveFocusUp", &NWindow::MoveFocusUp, 1444);
	RegisterVMNativeFunc_1("Window", "MoveFocusDown", &NWindow::MoveFocusDown, 1445);
	RegisterVMNativeFunc_1("Window", "MoveTabGroupNext", &NWindow::MoveTabGroupNext, 1446);
	RegisterVMNativeFunc_1("Window", "MoveTabGroupPrev", &NWindow::MoveTabGroupPrev, 1447);
	RegisterVMNativeFunc_0("Window", "GrabMouse", &NWindow::GrabMouse, 1450);
	RegisterVMNativeFunc_0("Window", "UngrabMouse", &NWindow::UngrabMouse, 1451);
	RegisterVMNativeFunc_2("Window", "GetCursorPos", &NWindow::GetCursorPos, 1452);
	RegisterVMNativeFunc_2("Window", "SetCursorPos", &NWindow::SetCursorPos, 1453);
	RegisterVMNativeFunc_5("Window", "SetDefaultCursor", &NWindow::SetDefaultCursor, 1454);
	RegisterVMNativeFunc_2("Window", "IsKeyDown", &NWindow::IsKeyDown, 1470);
	RegisterVMNativeFunc_1("Window", "SetAcceleratorText", &NWindow::SetAcceleratorText, 1439);
	RegisterVMNativeFunc_1("Window", "SetBackground", &NWindow::SetBackground, 1421);
	RegisterVMNativeFunc_1("Window", "SetBackgroundStyle", &NWindow::SetBackgroundStyle, 1422);
	RegisterVMNativeFunc_1("Window", "SetBackgroundSmoothing", &NWindow::SetBackgroundSmoothing, 1423);
	RegisterVMNativeFunc_1("Window", "SetBackgroundStretching", &NWindow::SetBackgroundStretching, 1424);
	RegisterVMNativeFunc_1("Window", "SetTileColor", &NWindow::SetTileColor, 1475);
	RegisterVMNativeFunc_1("Window", "SetTextColor", &NWindow::SetTextColor, 1476);
	RegisterVMNativeFunc_1("Window", "SetFont", &NWindow::SetFont, 1477);
	RegisterVMNativeFunc_2("Window", "SetFonts", &NWindow::SetFonts, 1478);
	RegisterVMNativeFunc_1("Window", "SetNormalFont", &NWindow::SetNormalFont, 1479);
	RegisterVMNativeFunc_1("Window", "SetBoldFont", &NWindow::SetBoldFont, 1480);
	RegisterVMNativeFunc_1("Window", "EnableSpecialText", &NWindow::EnableSpecialText, 1481);
	RegisterVMNativeFunc_1("Window", "EnableTranslucentText", &NWindow::EnableTranslucentText, 1483);
	RegisterVMNativeFunc_2("Window", "SetBaselineData", &NWindow::SetBaselineData, 1484);
	RegisterVMNativeFunc_1("Window", "CarriageReturn", &NWindow::CarriageReturn, 1482);
	RegisterVMNativeFunc_2("Window", "ConvertScriptString", &NWindow::ConvertScriptString, 1469);
	RegisterVMNativeFunc_0("Window", "ChangeStyle", &NWindow::ChangeStyle, 1493);
	RegisterVMNativeFunc_1("Window", "GetGC", &NWindow::GetGC, 1485);
	RegisterVMNativeFunc_1("Window", "ReleaseGC", &NWindow::ReleaseGC, 1486);
	RegisterVMNativeFunc_5("Window", "PlaySound", &NWindow::PlaySound, 1473);
	RegisterVMNativeFunc_1("Window", "SetSoundVolume", &NWindow::SetSoundVolume, 1474);
	RegisterVMNativeFunc_2("Window", "SetFocusSounds", &NWindow::SetFocusSounds, 1495);
	RegisterVMNativeFunc_2("Window", "SetVisibilitySounds", &NWindow::SetVisibilitySounds, 1496);
	RegisterVMNativeFunc_5("Window", "AddTimer", &NWindow::AddTimer, 1490);
	RegisterVMNativeFunc_1("Window", "RemoveTimer", &NWindow::RemoveTimer, 1491);
	RegisterVMNativeFunc_1("Window", "GetTickOffset", &NWindow::GetTickOffset, 1492);
	RegisterVMNativeFunc_1("Window", "AddActorRef", &NWindow::AddActorRef, 1497);
	RegisterVMNativeFunc_1("Window", "RemoveActorRef", &NWindow::RemoveActorRef, 1498);
	RegisterVMNativeFunc_2("Window", "IsActorValid", &NWindow::IsActorValid, 1499);
}

// The script's class argument arrives as a plain UObject and is cast to UClass, because NewChild
// of the window needs a class to create from. The new window goes back to the script as a UObject.
void NWindow::NewChild(UObject* self, UObject* newClass, std::optional<bool> show, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->NewChild(UObject::Cast<UClass>(newClass), show);
}

// Self is not used again after this call, and later additions should keep it that way, since the
// window has just been told to destroy itself.
void NWindow::Destroy(UObject* self)
{
	UObject::Cast<UWindow>(self)->Destroy();
}

void NWindow::DestroyAllChildren(UObject* self)
{
	UObject::Cast<UWindow>(self)->DestroyAllChildren();
}

void NWindow::Raise(UObject* self)
{
	UObject::Cast<UWindow>(self)->Raise();
}

void NWindow::Lower(UObject* self)
{
	UObject::Cast<UWindow>(self)->Lower();
}

// The result is a reference to a UObject pointer, so the script's variable receives the window
// directly. A window method that returns a more derived pointer converts here without a cast,
// provided the full class definition is included.
void NWindow::GetParent(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetParent();
}

void NWindow::GetRootWindow(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetRootWindow();
}

void NWindow::GetModalWindow(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetModalWindow();
}

void NWindow::GetTabGroupWindow(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetTabGroupWindow();
}

// An omitted visibleOnly is passed on as empty. The same holds for the other three functions that
// walk children and siblings.
void NWindow::GetTopChild(UObject* self, std::optional<bool> visibleOnly, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetTopChild(visibleOnly);
}

void NWindow::GetBottomChild(UObject* self, std::optional<bool> visibleOnly, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetBottomChild(visibleOnly);
}

void NWindow::GetHigherSibling(UObject* self, std::optional<bool> visibleOnly, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetHigherSibling(visibleOnly);
}

void NWindow::GetLowerSibling(UObject* self, std::optional<bool> visibleOnly, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetLowerSibling(visibleOnly);
}

// The pawn is returned as a UObject, so C++ code that wants pawn members has to cast it again.
void NWindow::GetPlayerPawn(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetPlayerPawn();
}

// The object is forwarded without a cast, so this function does not limit which class a script may
// attach. GetClientObject hands it back as a plain UObject in the same way.
void NWindow::SetClientObject(UObject* self, UObject* object)
{
	UObject::Cast<UWindow>(self)->SetClientObject(object);
}

void NWindow::GetClientObject(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetClientObject();
}

void NWindow::SetPos(UObject* self, float x, float y)
{
	UObject::Cast<UWindow>(self)->SetPos(x, y);
}

void NWindow::SetWidth(UObject* self, float width)
{
	UObject::Cast<UWindow>(self)->SetWidth(width);
}

void NWindow::SetHeight(UObject* self, float height)
{
	UObject::Cast<UWindow>(self)->SetHeight(height);
}

void NWindow::SetSize(UObject* self, float width, float height)
{
	UObject::Cast<UWindow>(self)->SetSize(width, height);
}

// Position comes first, then size: a call with 10, 20, 300, 200 asks for x 10, y 20, width 300 and
// height 200. Four floats in a row give the compiler no means of catching a wrong order.
void NWindow::SetConfiguration(UObject* self, float x, float y, float width, float height)
{
	UObject::Cast<UWindow>(self)->SetConfiguration(x, y, width, height);
}

void NWindow::ResetSize(UObject* self)
{
	UObject::Cast<UWindow>(self)->ResetSize();
}

void NWindow::ResetWidth(UObject* self)
{
	UObject::Cast<UWindow>(self)->ResetWidth();
}

void NWindow::ResetHeight(UObject* self)
{
	UObject::Cast<UWindow>(self)->ResetHeight();
}

// No child is passed in: the call goes to self, with no size given. ConfigureChild also acts on
// self, but with an explicit position and size.
void NWindow::ResizeChild(UObject* self)
{
	UObject::Cast<UWindow>(self)->ResizeChild();
}

// The two alignments are script enum bytes and are not range-checked here. The margins run left,
// top, right, bottom, and each can be omitted alone; giving just left and right leaves top and
// bottom empty.
void NWindow::SetWindowAlignments(UObject* self, uint8_t horizontal, uint8_t vertical, std::optional<float> left, std::optional<float> top, std::optional<float> right, std::optional<float> bottom)
{
	UObject::Cast<UWindow>(self)->SetWindowAlignments(horizontal, vertical, left, top, right, bottom);
}

void NWindow::ConfigureChild(UObject* self, float x, float y, float width, float height)
{
	UObject::Cast<UWindow>(self)->ConfigureChild(x, y, width, height);
}

void NWindow::AskParentForReconfigure(UObject* self)
{
	UObject::Cast<UWindow>(self)->AskParentForReconfigure();
}

// Each part of the area is optional by itself. With x given as 0 and width left out, the window
// method sees a real 0 for x and nothing for width.
void NWindow::AskParentToShowArea(UObject* self, std::optional<float> x, std::optional<float> y, std::optional<float> width, std::optional<float> height)
{
	UObject::Cast<UWindow>(self)->AskParentToShowArea(x, y, width, height);
}

// The argument is the other dimension: a height goes in and a width comes out.
// QueryPreferredHeight is the mirror image, so copying one to make the other means swapping both.
void NWindow::QueryPreferredWidth(UObject* self, float height, float& result)
{
	result = UObject::Cast<UWindow>(self)->QueryPreferredWidth(height);
}

void NWindow::QueryPreferredHeight(UObject* self, float width, float& result)
{
	result = UObject::Cast<UWindow>(self)->QueryPreferredHeight(width);
}

// Nothing is assigned here. Both references go straight to the window method, which has to write
// the width and height itself; QueryGranularity works the same way.
void NWindow::QueryPreferredSize(UObject* self, float& width, float& height)
{
	UObject::Cast<UWindow>(self)->QueryPreferredSize(width, height);
}

void NWindow::QueryGranularity(UObject* self, float& horizontal, float& vertical)
{
	UObject::Cast<UWindow>(self)->QueryGranularity(horizontal, vertical);
}

void NWindow::SetChildVisibility(UObject* self, bool show)
{
	UObject::Cast<UWindow>(self)->SetChildVisibility(show);
}

// The result is a BitfieldBool because Unreal packs script bools as single bits of a word, and C++
// has no plain bool reference to a single bit.
void NWindow::IsPointInWindow(UObject* self, float x, float y, BitfieldBool& result)
{
	result = UObject::Cast<UWindow>(self)->IsPointInWindow(x, y);
}

// Self receives the call, but the windows to convert between are the two arguments, each cast to
// UWindow by itself. The window method writes toX and toY through the references, so the script
// gets its answer without a result value.
void NWindow::ConvertCoordinates(UObject* self, UObject* fromWindow, float fromX, float fromY, UObject* toWindow, float& toX, float& toY)
{
	UObject::Cast<UWindow>(self)->ConvertCoordinates(UObject::Cast<UWindow>(fromWindow), fromX, fromY, UObject::Cast<UWindow>(toWindow), toX, toY);
}

// Gives three outputs: x and y are filled through the references, and the returned flag goes to
// result. The script should look at the flag as well as the coordinates.
void NWindow::ConvertVectorToCoordinates(UObject* self, const vec3& location, float& x, float& y, BitfieldBool& result)
{
	result = UObject::Cast<UWindow>(self)->ConvertVectorToCoordinates(location, x, y);
}

// The found window is the result, while foundX and foundY are written by the window method during
// the call. All three belong to one answer and should be read together.
void NWindow::FindWindow(UObject* self, float x, float y, float& foundX, float& foundY, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->FindWindow(x, y, foundX, foundY);
}

// Show can also carry false, so it is not just the opposite of Hide, which takes no argument. An
// omitted value is forwarded empty.
void NWindow::Show(UObject* self, std::optional<bool> show)
{
	UObject::Cast<UWindow>(self)->Show(show);
}

void NWindow::Hide(UObject* self)
{
	UObject::Cast<UWindow>(self)->Hide();
}

// With recurse omitted, the choice between testing this window alone and testing further is left
// to UWindow. IsSensitive follows the same pattern.
void NWindow::IsVisible(UObject* self, std::optional<bool> recurse, BitfieldBool& result)
{
	result = UObject::Cast<UWindow>(self)->IsVisible(recurse);
}

void NWindow::SetSensitivity(UObject* self, bool sensitive)
{
	UObject::Cast<UWindow>(self)->SetSensitivity(sensitive);
}

// EnableWindow, DisableWindow and SetSensitivity each call their own window method; none is
// expressed through another here. A change to one of them in this class therefore does not reach
// the other two.
void NWindow::EnableWindow(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UWindow>(self)->EnableWindow(enable);
}

void NWindow::DisableWindow(UObject* self)
{
	UObject::Cast<UWindow>(self)->DisableWindow();
}

void NWindow::IsSensitive(UObject* self, std::optional<bool> recurse, BitfieldBool& result)
{
	result = UObject::Cast<UWindow>(self)->IsSensitive(recurse);
}

void NWindow::SetSelectability(UObject* self, bool selectable)
{
	UObject::Cast<UWindow>(self)->SetSelectability(selectable);
}

// The window to focus is cast to UWindow, as the method expects a window and not just an object.
// The script learns the outcome from the returned flag.
void NWindow::SetFocusWindow(UObject* self, UObject* window, BitfieldBool& result)
{
	result = UObject::Cast<UWindow>(self)->SetFocusWindow(UObject::Cast<UWindow>(window));
}

void NWindow::GetFocusWindow(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetFocusWindow();
}

void NWindow::IsFocusWindow(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UWindow>(self)->IsFocusWindow();
}

// Returns a window, not a success flag, so its result differs in type from that of SetFocusWindow.
// The other directions and the two tab group moves have the same shape.
void NWindow::MoveFocusLeft(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->MoveFocusLeft();
}

void NWindow::MoveFocusRight(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->MoveFocusRight();
}

void NWindow::MoveFocusUp(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->MoveFocusUp();
}

void NWindow::MoveFocusDown(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->MoveFocusDown();
}

void NWindow::MoveTabGroupNext(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->MoveTabGroupNext();
}

void NWindow::MoveTabGroupPrev(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->MoveTabGroupPrev();
}

// Grabbing and ungrabbing are two independent calls, and nothing here releases the mouse by
// itself. A script that grabs it has to arrange the matching UngrabMouse.
void NWindow::GrabMouse(UObject* self)
{
	UObject::Cast<UWindow>(self)->GrabMouse();
}

void NWindow::UngrabMouse(UObject* self)
{
	UObject::Cast<UWindow>(self)->UngrabMouse();
}

// Both coordinates are outputs here, whereas SetCursorPos takes the same pair by value as inputs.
void NWindow::GetCursorPos(UObject* self, float& x, float& y)
{
	UObject::Cast<UWindow>(self)->GetCursorPos(x, y);
}

void NWindow::SetCursorPos(UObject* self, float x, float y)
{
	UObject::Cast<UWindow>(self)->SetCursorPos(x, y);
}

// The cursor texture is required and the other four arguments are optional. Since hotX and hotY
// are separate, a script may set one without the other.
void NWindow::SetDefaultCursor(UObject* self, UObject* cursor, std::optional<UObject*> shadow, std::optional<float> hotX, std::optional<float> hotY, std::optional<Color> color)
{
	UObject::Cast<UWindow>(self)->SetDefaultCursor(cursor, shadow, hotX, hotY, color);
}

// The key is a byte, which limits it to 0 to 255, and it is forwarded without translation.
void NWindow::IsKeyDown(UObject* self, uint8_t key, BitfieldBool& result)
{
	result = UObject::Cast<UWindow>(self)->IsKeyDown(key);
}

void NWindow::SetAcceleratorText(UObject* self, const std::string& text)
{
	UObject::Cast<UWindow>(self)->SetAcceleratorText(text);
}

// The texture is passed as a plain UObject, with no cast to a texture class at this point. The
// font setters treat their fonts in the same way.
void NWindow::SetBackground(UObject* self, UObject* texture)
{
	UObject::Cast<UWindow>(self)->SetBackground(texture);
}

void NWindow::SetBackgroundStyle(UObject* self, uint8_t style)
{
	UObject::Cast<UWindow>(self)->SetBackgroundStyle(style);
}

void NWindow::SetBackgroundSmoothing(UObject* self, bool smooth)
{
	UObject::Cast<UWindow>(self)->SetBackgroundSmoothing(smooth);
}

void NWindow::SetBackgroundStretching(UObject* self, bool stretch)
{
	UObject::Cast<UWindow>(self)->SetBackgroundStretching(stretch);
}

void NWindow::SetTileColor(UObject* self, const Color& color)
{
	UObject::Cast<UWindow>(self)->SetTileColor(color);
}

void NWindow::SetTextColor(UObject* self, const Color& color)
{
	UObject::Cast<UWindow>(self)->SetTextColor(color);
}

void NWindow::SetFont(UObject* self, UObject* font)
{
	UObject::Cast<UWindow>(self)->SetFont(font);
}

// Sets both fonts in one call, the normal one first. Both have the same type, so a swapped order
// would compile and show up as exchanged fonts.
void NWindow::SetFonts(UObject* self, UObject* normalFont, UObject* boldFont)
{
	UObject::Cast<UWindow>(self)->SetFonts(normalFont, boldFont);
}

void NWindow::SetNormalFont(UObject* self, UObject* font)
{
	UObject::Cast<UWindow>(self)->SetNormalFont(font);
}

void NWindow::SetBoldFont(UObject* self, UObject* font)
{
	UObject::Cast<UWindow>(self)->SetBoldFont(font);
}

void NWindow::EnableSpecialText(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UWindow>(self)->EnableSpecialText(enable);
}

void NWindow::EnableTranslucentText(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UWindow>(self)->EnableTranslucentText(enable);
}

// Both measurements are optional and forwarded apart, so a script can change the underline height
// without naming a baseline offset.
void NWindow::SetBaselineData(UObject* self, std::optional<float> baselineOffset, std::optional<float> underlineHeight)
{
	UObject::Cast<UWindow>(self)->SetBaselineData(baselineOffset, underlineHeight);
}

// Needs no input besides self, yet still goes through a window object, because the text comes from
// a UWindow method.
void NWindow::CarriageReturn(UObject* self, std::string& result)
{
	result = UObject::Cast<UWindow>(self)->CarriageReturn();
}

// The source text is a const reference and the converted text goes to a separate result, so this
// function does not edit the script's input.
void NWindow::ConvertScriptString(UObject* self, const std::string& text, std::string& result)
{
	result = UObject::Cast<UWindow>(self)->ConvertScriptString(text);
}

void NWindow::ChangeStyle(UObject* self)
{
	UObject::Cast<UWindow>(self)->ChangeStyle();
}

// Hands the script a drawing context as a UObject. The script keeps that pointer and gives it back
// through ReleaseGC; nothing in this class remembers which contexts are out.
void NWindow::GetGC(UObject* self, UObject*& result)
{
	result = UObject::Cast<UWindow>(self)->GetGC();
}

void NWindow::ReleaseGC(UObject* self, UObject* gc)
{
	UObject::Cast<UWindow>(self)->ReleaseGC(gc);
}

// The x and y here are optional, so a sound can be requested with no position at all. Volume and
// pitch are likewise forwarded unresolved, without limits applied.
void NWindow::PlaySound(UObject* self, UObject* sound, std::optional<float> volume, std::optional<float> pitch, std::optional<float> x, std::optional<float> y)
{
	UObject::Cast<UWindow>(self)->PlaySound(sound, volume, pitch, x, y);
}

void NWindow::SetSoundVolume(UObject* self, float volume)
{
	UObject::Cast<UWindow>(self)->SetSoundVolume(volume);
}

void NWindow::SetFocusSounds(UObject* self, std::optional<UObject*> focusSound, std::optional<UObject*> unfocusSound)
{
	UObject::Cast<UWindow>(self)->SetFocusSounds(focusSound, unfocusSound);
}

void NWindow::SetVisibilitySounds(UObject* self, std::optional<UObject*> visibleSound, std::optional<UObject*> invisibleSound)
{
	UObject::Cast<UWindow>(self)->SetVisibilitySounds(visibleSound, invisibleSound);
}

// Only the time is required. A script call with 0.5 and true arrives as time 0.5 and loop true,
// with clientData and function empty. The function is given by name rather than as a pointer, and
// the returned number is what the script later passes to RemoveTimer.
void NWindow::AddTimer(UObject* self, float time, std::optional<bool> loop, std::optional<int> clientData, std::optional<NameString> function, int& result)
{
	result = UObject::Cast<UWindow>(self)->AddTimer(time, loop, clientData, function);
}

// The number is not checked here, so one that matches no running timer is still passed to the
// window.
void NWindow::RemoveTimer(UObject* self, int id)
{
	UObject::Cast<UWindow>(self)->RemoveTimer(id);
}

void NWindow::GetTickOffset(UObject* self, float& result)
{
	result = UObject::Cast<UWindow>(self)->GetTickOffset();
}

// The actor is forwarded as a UObject without a cast. Adding, removing and the IsActorValid query
// all go to the same window, so a script has to use one window for all three.
void NWindow::AddActorRef(UObject* self, UObject* actor)
{
	UObject::Cast<UWindow>(self)->AddActorRef(actor);
}

void NWindow::RemoveActorRef(UObject* self, UObject* actor)
{
	UObject::Cast<UWindow>(self)->RemoveActorRef(actor);
}

// The actor pointer is passed on without being read here, which matters because the question is
// whether that actor can still be used.
void NWindow::IsActorValid(UObject* self, UObject* actor, BitfieldBool& result)
{
	result = UObject::Cast<UWindow>(self)->IsActorValid(actor);
}
