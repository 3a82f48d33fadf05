/*
 * Adds no natives for ListWindow: the registration body is empty.
 */
#include "Native/NListWindow.h"

void NListWindow::RegisterFunctions()
{
}
