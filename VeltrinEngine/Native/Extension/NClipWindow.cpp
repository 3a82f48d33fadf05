/*
 * Connects the script class ClipWindow to UClipWindow. RegisterFunctions binds the script names,
 * and the static functions cast self and forward to the window, which holds the state. Values
 * going back to the script are written through reference parameters, since the functions
 * themselves return void.
 */
#include "Native/Extension/NClipWindow.h"

#include "UObject/Extension/UTabGroupWindow.h"
#include "VM/NativeFuncBinders.h"

void NClipWindow::RegisterFunctions()
{
	// Output parameters count towards the binder's suffix like inputs: GetChildPosition has two
	// and GetUnitSize four.
	RegisterVMNativeFunc_2("ClipWindow", "SetChildPosition", &NClipWindow::SetChildPosition, 1680);
	RegisterVMNativeFunc_2("ClipWindow", "GetChildPosition", &NClipWindow::GetChildPosition, 1681);
	RegisterVMNativeFunc_2("ClipWindow", "SetUnitSize", &NClipWindow::SetUnitSize, 1682);
	RegisterVMNativeFunc_1("ClipWindow", "SetUnitWidth", &NClipWindow::SetUnitWidth, 1683);
	RegisterVMNativeFunc_1("ClipWindow", "SetUnitHeight", &NClipWindow::SetUnitHeight, 1684);
	RegisterVMNativeFunc_0("ClipWindow", "ResetUnitSize", &NClipWindow::ResetUnitSize, 1685);
	RegisterVMNativeFunc_0("ClipWindow", "ResetUnitWidth", &NClipWindow::ResetUnitWidth, 1686);
	RegisterVMNativeFunc_0("ClipWindow", "ResetUnitHeight", &NClipWindow::ResetUnitHeight, 1687);
	RegisterVMNativeFunc_4("ClipWindow", "GetUnitSize", &NClipWindow::GetUnitSize, 1688);
	RegisterVMNativeFunc_2("ClipWindow", "ForceChildSize", &NClipWindow::ForceChildSize, 1689);
	RegisterVMNativeFunc_1("ClipWindow", "EnableSnapToUnits", &NClipWindow::EnableSnapToUnits, 1690);
	RegisterVMNativeFunc_1("ClipWindow", "GetChild", &NClipWindow::GetChild, 1691);
}

void NClipWindow::SetChildPosition(UObject* self, int x, int y)
{
	UObject::Cast<UClipWindow>(self)->SetChildPosition(x, y);
}

void NClipWindow::GetChildPosition(UObject* self, int& x, int& y)
{
	// x and y are the script's own variables, handed on by reference for the window to fill.
	UObject::Cast<UClipWindow>(self)->GetChildPosition(x, y);
}

void NClipWindow::SetUnitSize(UObject* self, int horizontal, int vertical)
{
	// Sets both directions in one call; SetUnitWidth and SetUnitHeight below forward one direction
	// each. Horizontal comes first.
	UObject::Cast<UClipWindow>(self)->SetUnitSize(horizontal, vertical);
}

void NClipWindow::SetUnitWidth(UObject* self, int horizontal)
{
	UObject::Cast<UClipWindow>(self)->SetUnitWidth(horizontal);
}

void NClipWindow::SetUnitHeight(UObject* self, int vertical)
{
	UObject::Cast<UClipWindow>(self)->SetUnitHeight(vertical);
}

void NClipWindow::ResetUnitSize(UObject* self)
{
	// The three reset functions are separate calls on the window, mirroring the three setters.
	// This one does not go through the width and height versions.
	UObject::Cast<UClipWindow>(self)->ResetUnitSize();
}

void NClipWindow::ResetUnitWidth(UObject* self)
{
	UObject::Cast<UClipWindow>(self)->ResetUnitWidth();
}

void NClipWindow::ResetUnitHeight(UObject* self)
{
	UObject::Cast<UClipWindow>(self)->ResetUnitHeight();
}

// The last two parameters are unnamed because nothing uses them, but they have to stay: the
// function is registered with the four-parameter binder. Only the first two references are passed
// to the window.
void NClipWindow::GetUnitSize(UObject* self, int& horizontal, int& vertical, int&, int&)
{
	// The page sizes are not kept: the four variables keep their values.
	UObject::Cast<UClipWindow>(self)->GetUnitSize(horizontal, vertical);
}

void NClipWindow::ForceChildSize(UObject* self, std::optional<bool> width, std::optional<bool> height)
{
	// Width and height are separate optionals, so a script can give one and omit the other, and
	// the window can tell omitted from false.
	UObject::Cast<UClipWindow>(self)->ForceChildSize(width, height);
}

void NClipWindow::EnableSnapToUnits(UObject* self, std::optional<bool> snap)
{
	UObject::Cast<UClipWindow>(self)->EnableSnapToUnits(snap);
}

void NClipWindow::GetChild(UObject* self, UObject*& result)
{
	// The child goes back through the result reference, which is why the binder counts one
	// parameter although the script passes none.
	result = UObject::Cast<UClipWindow>(self)->GetChild();
}
