/*
 * The Window registration does nothing, because its body is empty.
 */
#include "Native/NWindow.h"

void NWindow::RegisterFunctions()
{
}
