/*
 * Registration for TextWindow does nothing, as its body is empty.
 */
#include "Native/NTextWindow.h"

void NTextWindow::RegisterFunctions()
{
}
