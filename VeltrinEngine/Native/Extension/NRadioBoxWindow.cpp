/*
 * Registers index 1820 and forwards the call to the URadioBoxWindow behind self, handing the
 * toggle back through the result reference.
 */
#include "Native/Extension/NRadioBoxWindow.h"

#include "UObject/Extension/UTabGroupWindow.h"
#include "VM/NativeFuncBinders.h"

void NRadioBoxWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_1("RadioBoxWindow", "GetEnabledToggle", &NRadioBoxWindow::GetEnabledToggle, 1820);
}

void NRadioBoxWindow::GetEnabledToggle(UObject* self, UObject*& result)
{
	result = UObject::Cast<URadioBoxWindow>(self)->GetEnabledToggle();
}
