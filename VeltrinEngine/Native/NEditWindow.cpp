/*
 * Adds no natives for EditWindow: the registration body is empty.
 */
#include "Native/NEditWindow.h"

void NEditWindow::RegisterFunctions()
{
}
