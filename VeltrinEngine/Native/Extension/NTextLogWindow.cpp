/*
 * Links the script calls of a text log to UTextLogWindow, which holds the lines and the timeout.
 * Each function casts self and forwards, so none of them keeps a line itself.
 */
#include "Native/Extension/NTextLogWindow.h"

#include "UObject/Extension/UTextWindow.h"
#include "VM/NativeFuncBinders.h"

void NTextLogWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_2("TextLogWindow", "AddLog", &NTextLogWindow::AddLog, 1570);
	RegisterVMNativeFunc_0("TextLogWindow", "ClearLog", &NTextLogWindow::ClearLog, 1571);
	RegisterVMNativeFunc_1("TextLogWindow", "SetTextTimeout", &NTextLogWindow::SetTextTimeout, 1572);
	RegisterVMNativeFunc_1("TextLogWindow", "PauseLog", &NTextLogWindow::PauseLog, 1573);
}

void NTextLogWindow::AddLog(UObject* self, const std::string& text, const Color& color)
{
	UObject::Cast<UTextLogWindow>(self)->AddLog(text, color);
}

void NTextLogWindow::ClearLog(UObject* self)
{
	UObject::Cast<UTextLogWindow>(self)->ClearLog();
}

// The timeout is forwarded as given, with no check for zero or negative values and no change of
// unit.
void NTextLogWindow::SetTextTimeout(UObject* self, float timeout)
{
	UObject::Cast<UTextLogWindow>(self)->SetTextTimeout(timeout);
}

void NTextLogWindow::PauseLog(UObject* self, bool pause)
{
	UObject::Cast<UTextLogWindow>(self)->PauseLog(pause);
}
