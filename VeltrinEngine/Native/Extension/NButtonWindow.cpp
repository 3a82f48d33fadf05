/*
 * Connects the script class ButtonWindow to UButtonWindow. RegisterFunctions binds the script
 * names, after which a script call arrives in one of the static functions, is cast to
 * UButtonWindow and passed on. The functions hold no state and choose no defaults: an omitted
 * argument reaches the button as an empty optional.
 */
#include "Native/Extension/NButtonWindow.h"

#include "UObject/Extension/UTextWindow.h"
#include "VM/NativeFuncBinders.h"

void NButtonWindow::RegisterFunctions()
{
	// The binder's suffix counts the parameters after self, optional ones included, so
	// EnableAutoRepeat uses the one ending in 3 even though a script may omit all three arguments.
	RegisterVMNativeFunc_1("ButtonWindow", "ActivateButton", &NButtonWindow::ActivateButton, 1590);
	RegisterVMNativeFunc_1("ButtonWindow", "SetActivateDelay", &NButtonWindow::SetActivateDelay, 1591);
	RegisterVMNativeFunc_6("ButtonWindow", "SetButtonTextures", &NButtonWindow::SetButtonTextures, 1592);
	RegisterVMNativeFunc_6("ButtonWindow", "SetButtonColors", &NButtonWindow::SetButtonColors, 1593);
	RegisterVMNativeFunc_6("ButtonWindow", "SetTextColors", &NButtonWindow::SetTextColors, 1594);
	RegisterVMNativeFunc_3("ButtonWindow", "EnableAutoRepeat", &NButtonWindow::EnableAutoRepeat, 1595);
	RegisterVMNativeFunc_1("ButtonWindow", "EnableRightMouseClick", &NButtonWindow::EnableRightMouseClick, 1596);
	RegisterVMNativeFunc_2("ButtonWindow", "SetButtonSounds", &NButtonWindow::SetButtonSounds, 1597);
	RegisterVMNativeFunc_1("ButtonWindow", "PressButton", &NButtonWindow::PressButton, 1598);
}

void NButtonWindow::ActivateButton(UObject* self, uint8_t key)
{
	// The key is mandatory here, unlike in PressButton, so the button gets a plain value and has
	// no omitted case to handle.
	UObject::Cast<UButtonWindow>(self)->ActivateButton(key);
}

void NButtonWindow::SetActivateDelay(UObject* self, std::optional<float> delay)
{
	UObject::Cast<UButtonWindow>(self)->SetActivateDelay(delay);
}

void NButtonWindow::SetButtonTextures(UObject* self, std::optional<UObject*> texture0, std::optional<UObject*> texture1, std::optional<UObject*> texture2, std::optional<UObject*> texture3, std::optional<UObject*> texture4, std::optional<UObject*> texture5)
{
	UButtonWindow* button = UObject::Cast<UButtonWindow>(self);
	// Six optionals become one list whose order is the only link between a texture and its role.
	// If just texture2 is given, it still arrives at index 2, with empty entries around it.
	button->SetButtonTextures({ texture0, texture1, texture2, texture3, texture4, texture5 });
}

void NButtonWindow::SetButtonColors(UObject* self, std::optional<Color> color0, std::optional<Color> color1, std::optional<Color> color2, std::optional<Color> color3, std::optional<Color> color4, std::optional<Color> color5)
{
	UButtonWindow* button = UObject::Cast<UButtonWindow>(self);
	// Colours travel by value inside the optionals, so an omitted colour stays distinct from any
	// colour a script could pass, black included.
	button->SetButtonColors({ color0, color1, color2, color3, color4, color5 });
}

void NButtonWindow::SetTextColors(UObject* self, std::optional<Color> color0, std::optional<Color> color1, std::optional<Color> color2, std::optional<Color> color3, std::optional<Color> color4, std::optional<Color> color5)
{
	UButtonWindow* button = UObject::Cast<UButtonWindow>(self);
	// Takes the same six-entry form as SetButtonColors but goes to a separate setter, so the two
	// sets are handed over independently.
	button->SetTextColors({ color0, color1, color2, color3, color4, color5 });
}

void NButtonWindow::EnableAutoRepeat(UObject* self, std::optional<bool> enable, std::optional<float> initialDelay, std::optional<float> repeatRate)
{
	// The two float arguments would swap without a compiler error; the initial delay comes before
	// the repeat rate.
	UObject::Cast<UButtonWindow>(self)->EnableAutoRepeat(enable, initialDelay, repeatRate);
}

void NButtonWindow::EnableRightMouseClick(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UButtonWindow>(self)->EnableRightMouseClick(enable);
}

void NButtonWindow::SetButtonSounds(UObject* self, std::optional<UObject*> pressSound, std::optional<UObject*> clickSound)
{
	// Either sound may be omitted on its own. An omitted sound is an empty optional, which differs
	// from an optional holding a null object.
	UObject::Cast<UButtonWindow>(self)->SetButtonSounds(pressSound, clickSound);
}

void NButtonWindow::PressButton(UObject* self, std::optional<uint8_t> key)
{
	// The optional is passed on unopened, so the button itself decides what a press without a key
	// means.
	UObject::Cast<UButtonWindow>(self)->PressButton(key);
}
