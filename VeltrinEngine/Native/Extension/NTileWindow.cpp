/*
 * Forwards script calls that set up a tile window's layout to its UTileWindow object.
 * RegisterFunctions ties the functions to the script class under the consecutive numbers 1535 to
 * 1545. Every other function here is a setter that casts self and passes its values on, so nothing
 * is returned to the script and the layout work is left to UTileWindow.
 */
#include "Native/Extension/NTileWindow.h"

#include "UObject/Extension/UWindow.h"
#include "VM/NativeFuncBinders.h"

// Each number has to equal the one that the script class declares for the function, since compiled
// script calls such a native by number. Changing one here would break scripts that are already
// compiled.
void NTileWindow::RegisterFunctions()
{
	RegisterVMNativeFunc_2("TileWindow", "SetMargins", &NTileWindow::SetMargins, 1535);
	RegisterVMNativeFunc_1("TileWindow", "SetOrientation", &NTileWindow::SetOrientation, 1536);
	RegisterVMNativeFunc_2("TileWindow", "SetDirections", &NTileWindow::SetDirections, 1537);
	RegisterVMNativeFunc_1("TileWindow", "SetOrder", &NTileWindow::SetOrder, 1538);
	RegisterVMNativeFunc_1("TileWindow", "SetMinorSpacing", &NTileWindow::SetMinorSpacing, 1539);
	RegisterVMNativeFunc_1("TileWindow", "SetMajorSpacing", &NTileWindow::SetMajorSpacing, 1540);
	RegisterVMNativeFunc_2("TileWindow", "SetChildAlignments", &NTileWindow::SetChildAlignments, 1541);
	RegisterVMNativeFunc_1("TileWindow", "EnableWrapping", &NTileWindow::EnableWrapping, 1542);
	RegisterVMNativeFunc_1("TileWindow", "FillParent", &NTileWindow::FillParent, 1543);
	RegisterVMNativeFunc_1("TileWindow", "MakeWidthsEqual", &NTileWindow::MakeWidthsEqual, 1544);
	RegisterVMNativeFunc_1("TileWindow", "MakeHeightsEqual", &NTileWindow::MakeHeightsEqual, 1545);
}

void NTileWindow::SetMargins(UObject* self, float horizontal, float vertical)
{
	UObject::Cast<UTileWindow>(self)->SetMargins(horizontal, vertical);
}

// Script enums are bytes, hence the uint8_t. The value is not checked against the enum's range
// here; the same goes for SetDirections, SetOrder and SetChildAlignments.
void NTileWindow::SetOrientation(UObject* self, uint8_t orientation)
{
	UObject::Cast<UTileWindow>(self)->SetOrientation(orientation);
}

void NTileWindow::SetDirections(UObject* self, uint8_t horizontal, uint8_t vertical)
{
	UObject::Cast<UTileWindow>(self)->SetDirections(horizontal, vertical);
}

void NTileWindow::SetOrder(UObject* self, uint8_t order)
{
	UObject::Cast<UTileWindow>(self)->SetOrder(order);
}

// Minor and major spacing are two separate settings of the same type, so a mix-up between this
// function and the next would compile unnoticed.
void NTileWindow::SetMinorSpacing(UObject* self, float spacing)
{
	UObject::Cast<UTileWindow>(self)->SetMinorSpacing(spacing);
}

void NTileWindow::SetMajorSpacing(UObject* self, float spacing)
{
	UObject::Cast<UTileWindow>(self)->SetMajorSpacing(spacing);
}

void NTileWindow::SetChildAlignments(UObject* self, uint8_t horizontal, uint8_t vertical)
{
	UObject::Cast<UTileWindow>(self)->SetChildAlignments(horizontal, vertical);
}

void NTileWindow::EnableWrapping(UObject* self, bool wrap)
{
	UObject::Cast<UTileWindow>(self)->EnableWrapping(wrap);
}

void NTileWindow::FillParent(UObject* self, bool fill)
{
	UObject::Cast<UTileWindow>(self)->FillParent(fill);
}

void NTileWindow::MakeWidthsEqual(UObject* self, bool equal)
{
	UObject::Cast<UTileWindow>(self)->MakeWidthsEqual(equal);
}

void NTileWindow::MakeHeightsEqual(UObject* self, bool equal)
{
	UObject::Cast<UTileWindow>(self)->MakeHeightsEqual(equal);
}
