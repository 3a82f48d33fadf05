/*
 * Registers one native for script class LargeTextWindow, which casts Self, ignores its optional
 * argument and logs the call as unimplemented.
 */
#include "Native/Extension/NLargeTextWindow.h"

#include "UObject/Extension/UTextWindow.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NLargeTextWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_1("LargeTextWindow", "SetVerticalSpacing", &NLargeTextWindow::SetVerticalSpacing, 1860);
}

void NLargeTextWindow::SetVerticalSpacing(UObject* self, std::optional<float>)
{
	UObject::Cast<ULargeTextWindow>(self);
	LogUnimplemented("LargeTextWindow.SetVerticalSpacing");
}
