/*
 * Passes script calls on a scroll area to its UScrollAreaWindow object. RegisterFunctions must run
 * before scripts can reach the other functions, each of which casts self and forwards its
 * arguments unchanged.
 */
#include "Native/Extension/NScrollAreaWindow.h"

#include "UObject/Extension/UWindow.h"
#include "VM/NativeFuncBinders.h"

void NScrollAreaWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_2("ScrollAreaWindow", "EnableScrolling", &NScrollAreaWindow::EnableScrolling, 1700);
	RegisterVMNativeFunc_1("ScrollAreaWindow", "SetScrollbarDistance", &NScrollAreaWindow::SetScrollbarDistance, 1701);
	RegisterVMNativeFunc_2("ScrollAreaWindow", "SetAreaMargins", &NScrollAreaWindow::SetAreaMargins, 1702);
	RegisterVMNativeFunc_1("ScrollAreaWindow", "AutoHideScrollbars", &NScrollAreaWindow::AutoHideScrollbars, 1703);
}

// The two directions are separate optionals: a script that gives just horizontal leaves vertical
// empty, and the window method can tell that from false.
void NScrollAreaWindow::EnableScrolling(UObject* self, std::optional<bool> horizontal, std::optional<bool> vertical)
{
	UObject::Cast<UScrollAreaWindow>(self)->EnableScrolling(horizontal, vertical);
}

void NScrollAreaWindow::SetScrollbarDistance(UObject* self, float distance)
{
	UObject::Cast<UScrollAreaWindow>(self)->SetScrollbarDistance(distance);
}

// Width comes before height, and neither is clamped here.
void NScrollAreaWindow::SetAreaMargins(UObject* self, float width, float height)
{
	UObject::Cast<UScrollAreaWindow>(self)->SetAreaMargins(width, height);
}

void NScrollAreaWindow::AutoHideScrollbars(UObject* self, std::optional<bool> hide)
{
	UObject::Cast<UScrollAreaWindow>(self)->AutoHideScrollbars(hide);
}
