/*
 * The empty registration body adds no natives for ToggleWindow.
 */
#include "Native/NToggleWindow.h"

void NToggleWindow::RegisterFunctions()
{
}
