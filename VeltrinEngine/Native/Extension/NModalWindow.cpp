/*
 * Binds the ModalWindow natives to indexes 1500 and 1501 and forwards each call to the
 * UModalWindow behind self, keeping nothing here.
 */
#include "Native/Extension/NModalWindow.h"

#include "UObject/Extension/UTabGroupWindow.h"
#include "VM/NativeFuncBinders.h"

void NModalWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_1("ModalWindow", "SetMouseFocusMode", &NModalWindow::SetMouseFocusMode, 1500);
	// The one parameter counted by the binder is the result reference; self is not counted.
	RegisterVMNativeFunc_1("ModalWindow", "IsCurrentModal", &NModalWindow::IsCurrentModal, 1501);
}

void NModalWindow::SetMouseFocusMode(UObject* self, uint8_t mode)
{
	UObject::Cast<UModalWindow>(self)->SetMouseFocusMode(mode);
}

void NModalWindow::IsCurrentModal(UObject* self, BitfieldBool& result)
{
	result = UObject::Cast<UModalWindow>(self)->IsCurrentModal();
}
