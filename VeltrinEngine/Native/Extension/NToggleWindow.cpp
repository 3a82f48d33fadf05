/*
 * Connects the script calls of a toggle to UToggleWindow, which owns the on or off state. Each
 * function casts self and forwards; GetToggle is the one that hands a value back.
 */
#include "Native/Extension/NToggleWindow.h"

#include "UObject/Extension/UTextWindow.h"
#include "VM/NativeFuncBinders.h"

void NToggleWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_0("ToggleWindow", "ChangeToggle", &NToggleWindow::ChangeToggle, 1610);
	RegisterVMNativeFunc_1("ToggleWindow", "SetToggle", &NToggleWindow::SetToggle, 1611);
	RegisterVMNativeFunc_1("ToggleWindow", "GetToggle", &NToggleWindow::GetToggle, 1612);
	RegisterVMNativeFunc_2("ToggleWindow", "SetToggleSounds", &NToggleWindow::SetToggleSounds, 1613);
}

// Takes no new state from the script, unlike SetToggle, so the window works it out itself.
void NToggleWindow::ChangeToggle(UObject* self)
{
	UObject::Cast<UToggleWindow>(self)->ChangeToggle();
}

void NToggleWindow::SetToggle(UObject* self, bool toggle)
{
	UObject::Cast<UToggleWindow>(self)->SetToggle(toggle);
}

void NToggleWindow::GetToggle(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UToggleWindow>(self)->GetToggle();
}

// Either sound may be left out on its own, and an omitted one is forwarded as empty rather than as
// null.
void NToggleWindow::SetToggleSounds(UObject* self, std::optional<UObject*> enableSound, std::optional<UObject*> disableSound)
{
	UObject::Cast<UToggleWindow>(self)->SetToggleSounds(enableSound, disableSound);
}
