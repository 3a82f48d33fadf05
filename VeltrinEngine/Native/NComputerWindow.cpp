/*
 * Adds no natives for ComputerWindow: the registration body is empty.
 */
#include "Native/NComputerWindow.h"

void NComputerWindow::RegisterFunctions()
{
}
