/*
 * Lets script assemble a scale manager from its parts and set its layout. The scale, the value
 * field and the two buttons arrive as plain UObject pointers, and the layout arrives as bytes,
 * flags and distances. Each handler casts self to UScaleManagerWindow and passes its arguments on
 * in the same order. There are no getters, so data flows only from script to the window.
 */
#include "Native/Extension/NScaleManagerWindow.h"

#include "UObject/Extension/UScaleWindow.h"
#include "VM/NativeFuncBinders.h"

void NScaleManagerWindow::RegisterFunctions()
{
	// The indexes run from 1660 to 1668 without a gap, so another native needs a number outside
	// that range.
	RegisterVMNativeFunc_2("ScaleManagerWindow", "SetScaleButtons", &NScaleManagerWindow::SetScaleButtons, 1660);
	RegisterVMNativeFunc_1("ScaleManagerWindow", "SetValueField", &NScaleManagerWindow::SetValueField, 1661);
	RegisterVMNativeFunc_1("ScaleManagerWindow", "SetScale", &NScaleManagerWindow::SetScale, 1662);
	RegisterVMNativeFunc_1("ScaleManagerWindow", "SetManagerOrientation", &NScaleManagerWindow::SetManagerOrientation, 1663);
	RegisterVMNativeFunc_1("ScaleManagerWindow", "StretchScaleField", &NScaleManagerWindow::StretchScaleField, 1664);
	RegisterVMNativeFunc_1("ScaleManagerWindow", "StretchValueField", &NScaleManagerWindow::StretchValueField, 1665);
	RegisterVMNativeFunc_2("ScaleManagerWindow", "SetManagerMargins", &NScaleManagerWindow::SetManagerMargins, 1666);
	RegisterVMNativeFunc_1("ScaleManagerWindow", "SetMarginSpacing", &NScaleManagerWindow::SetMarginSpacing, 1667);
	RegisterVMNativeFunc_2("ScaleManagerWindow", "SetManagerAlignments", &NScaleManagerWindow::SetManagerAlignments, 1668);
}

void NScaleManagerWindow::SetScaleButtons(UObject* self, UObject* decrease, UObject* increase)
{
	// The decrease button comes first. Both are UObject pointers, so the compiler would accept
	// them reversed. Only self is cast here; the buttons' types are not examined.
	UObject::Cast<UScaleManagerWindow>(self)->SetScaleButtons(decrease, increase);
}

void NScaleManagerWindow::SetValueField(UObject* self, UObject* field)
{
	UObject::Cast<UScaleManagerWindow>(self)->SetValueField(field);
}

void NScaleManagerWindow::SetScale(UObject* self, UObject* scale)
{
	UObject::Cast<UScaleManagerWindow>(self)->SetScale(scale);
}

void NScaleManagerWindow::SetManagerOrientation(UObject* self, uint8_t orientation)
{
	UObject::Cast<UScaleManagerWindow>(self)->SetManagerOrientation(orientation);
}

void NScaleManagerWindow::StretchScaleField(UObject* self, std::optional<bool> stretch)
{
	UObject::Cast<UScaleManagerWindow>(self)->StretchScaleField(stretch);
}

void NScaleManagerWindow::StretchValueField(UObject* self, std::optional<bool> stretch)
{
	UObject::Cast<UScaleManagerWindow>(self)->StretchValueField(stretch);
}

void NScaleManagerWindow::SetManagerMargins(UObject* self, std::optional<float> width, std::optional<float> height)
{
	// Width and height can be omitted separately, and a passed 0 remains distinct from an omitted
	// value.
	UObject::Cast<UScaleManagerWindow>(self)->SetManagerMargins(width, height);
}

void NScaleManagerWindow::SetMarginSpacing(UObject* self, std::optional<float> spacing)
{
	UObject::Cast<UScaleManagerWindow>(self)->SetMarginSpacing(spacing);
}

void NScaleManagerWindow::SetManagerAlignments(UObject* self, uint8_t horizontal, uint8_t vertical)
{
	// Both alignments are raw bytes, horizontal first, and are forwarded without a range check.
	UObject::Cast<UScaleManagerWindow>(self)->SetManagerAlignments(horizontal, vertical);
}
