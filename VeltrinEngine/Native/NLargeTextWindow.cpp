/*
 * Adds no natives for LargeTextWindow: the registration body is empty.
 */
#include "Native/NLargeTextWindow.h"

void NLargeTextWindow::RegisterFunctions()
{
}
