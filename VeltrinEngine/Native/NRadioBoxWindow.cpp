/*
 * Registers nothing: RegisterFunctions has an empty body, so calling it has no effect.
 */
#include "Native/NRadioBoxWindow.h"

void NRadioBoxWindow::RegisterFunctions()
{
}
