/*
 * The ViewportWindow registration has an empty body and adds no natives.
 */
#include "Native/NViewportWindow.h"

void NViewportWindow::RegisterFunctions()
{
}
