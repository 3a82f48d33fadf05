/*
 * Connects the script class CheckboxWindow to UCheckboxWindow. RegisterFunctions binds the script
 * names to static functions that cast self and forward the call, keeping nothing themselves. Only
 * the checkbox's own functions are bound here.
 */
#include "Native/Extension/NCheckboxWindow.h"

#include "UObject/Extension/UTextWindow.h"
#include "VM/NativeFuncBinders.h"

void NCheckboxWindow::RegisterFunctions()
{
	// The suffix 4 covers both textures and both sizes, although all of them are optional.
	RegisterVMNativeFunc_4("CheckboxWindow", "SetCheckboxTextures", &NCheckboxWindow::SetCheckboxTextures, 1840);
	RegisterVMNativeFunc_1("CheckboxWindow", "SetCheckboxSpacing", &NCheckboxWindow::SetCheckboxSpacing, 1841);
	RegisterVMNativeFunc_1("CheckboxWindow", "ShowCheckboxOnRightSide", &NCheckboxWindow::ShowCheckboxOnRightSide, 1842);
	RegisterVMNativeFunc_1("CheckboxWindow", "SetCheckboxStyle", &NCheckboxWindow::SetCheckboxStyle, 1843);
	RegisterVMNativeFunc_1("CheckboxWindow", "SetCheckboxColor", &NCheckboxWindow::SetCheckboxColor, 1844);
}

void NCheckboxWindow::SetCheckboxTextures(UObject* self, std::optional<UObject*> toggleOff, std::optional<UObject*> toggleOn, std::optional<float> textureWidth, std::optional<float> textureHeight)
{
	// The off texture comes before the on texture. Both have the same type, so a swap would
	// compile and exchange the two states.
	UObject::Cast<UCheckboxWindow>(self)->SetCheckboxTextures(toggleOff, toggleOn, textureWidth, textureHeight);
}

void NCheckboxWindow::SetCheckboxSpacing(UObject* self, float spacing)
{
	UObject::Cast<UCheckboxWindow>(self)->SetCheckboxSpacing(spacing);
}

void NCheckboxWindow::ShowCheckboxOnRightSide(UObject* self, std::optional<bool> right)
{
	UObject::Cast<UCheckboxWindow>(self)->ShowCheckboxOnRightSide(right);
}

void NCheckboxWindow::SetCheckboxStyle(UObject* self, uint8_t style)
{
	// The style arrives as a raw byte and is passed on without a range check here.
	UObject::Cast<UCheckboxWindow>(self)->SetCheckboxStyle(style);
}

void NCheckboxWindow::SetCheckboxColor(UObject* self, const Color& color)
{
	// The colour is mandatory and taken by reference, with no omitted case as in the button's
	// colour functions.
	UObject::Cast<UCheckboxWindow>(self)->SetCheckboxColor(color);
}
