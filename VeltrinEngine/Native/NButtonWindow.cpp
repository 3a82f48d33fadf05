/*
 * The registration body is empty, so calling it registers nothing.
 */
#include "Native/NButtonWindow.h"

void NButtonWindow::RegisterFunctions()
{
}
