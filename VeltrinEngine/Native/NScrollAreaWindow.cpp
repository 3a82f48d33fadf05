/*
 * Registers nothing: RegisterFunctions has an empty body, so calling it has no effect.
 */
#include "Native/NScrollAreaWindow.h"

void NScrollAreaWindow::RegisterFunctions()
{
}
