/*
 * Connects the script class BorderWindow to its C++ counterpart. RegisterFunctions binds script
 * names to the static functions here, and these cast self to UBorderWindow and hand their
 * arguments on. No state is kept here, and arguments the script may omit travel as std::optional,
 * so defaults are left to UBorderWindow.
 */
#include "Native/Extension/NBorderWindow.h"

#include "UObject/Extension/UWindow.h"
#include "VM/NativeFuncBinders.h"

void NBorderWindow::RegisterFunctions()
{
	// The digit in the binder's name is the number of parameters after self: 9 for the textures
	// here, 4 for the margins below. Changing a signature means changing the binder too.
	RegisterVMNativeFunc_9("BorderWindow", "SetBorders", &NBorderWindow::SetBorders, 1530);
	RegisterVMNativeFunc_4("BorderWindow", "SetBorderMargins", &NBorderWindow::SetBorderMargins, 1531);
	RegisterVMNativeFunc_1("BorderWindow", "BaseMarginsFromBorder", &NBorderWindow::BaseMarginsFromBorder, 1532);
	RegisterVMNativeFunc_1("BorderWindow", "EnableResizing", &NBorderWindow::EnableResizing, 1533);
	RegisterVMNativeFunc_5("BorderWindow", "SetMoveCursors", &NBorderWindow::SetMoveCursors, 1534);
}

void NBorderWindow::SetBorders(UObject* self, std::optional<UObject*> texture0, std::optional<UObject*> texture1, std::optional<UObject*> texture2, std::optional<UObject*> texture3, std::optional<UObject*> texture4, std::optional<UObject*> texture5, std::optional<UObject*> texture6, std::optional<UObject*> texture7, std::optional<UObject*> texture8)
{
	UBorderWindow* border = UObject::Cast<UBorderWindow>(self);
	// The position in the list is the texture's index. An omitted texture stays in its place as an
	// empty optional, so the later ones do not move up.
	border->SetBorders({ texture0, texture1, texture2, texture3, texture4, texture5, texture6, texture7, texture8 });
}

void NBorderWindow::SetBorderMargins(UObject* self, std::optional<float> left, std::optional<float> right, std::optional<float> top, std::optional<float> bottom)
{
	// All four margins share one type, so the compiler would not notice a swap; the order is left,
	// right, top, bottom.
	UObject::Cast<UBorderWindow>(self)->SetBorderMargins(left, right, top, bottom);
}

void NBorderWindow::BaseMarginsFromBorder(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UBorderWindow>(self)->BaseMarginsFromBorder(enable);
}

void NBorderWindow::EnableResizing(UObject* self, std::optional<bool> enable)
{
	UObject::Cast<UBorderWindow>(self)->EnableResizing(enable);
}

void NBorderWindow::SetMoveCursors(UObject* self, std::optional<UObject*> cursor0, std::optional<UObject*> cursor1, std::optional<UObject*> cursor2, std::optional<UObject*> cursor3, std::optional<UObject*> cursor4)
{
	UBorderWindow* border = UObject::Cast<UBorderWindow>(self);
	// As with the borders, the five cursors are told apart only by their position in the list.
	border->SetMoveCursors({ cursor0, cursor1, cursor2, cursor3, cursor4 });
}
