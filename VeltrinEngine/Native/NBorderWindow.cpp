/*
 * The registration body is empty, so calling it registers nothing.
 */
#include "Native/NBorderWindow.h"

void NBorderWindow::RegisterFunctions()
{
}
