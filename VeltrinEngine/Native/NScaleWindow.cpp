/*
 * Registers nothing: RegisterFunctions has an empty body, so calling it has no effect.
 */
#include "Native/NScaleWindow.h"

void NScaleWindow::RegisterFunctions()
{
}
