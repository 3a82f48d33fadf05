/*
 * Adds no natives for ClipWindow: the registration body is empty.
 */
#include "Native/NClipWindow.h"

void NClipWindow::RegisterFunctions()
{
}
