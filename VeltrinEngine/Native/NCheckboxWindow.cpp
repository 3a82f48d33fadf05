/*
 * Adds no natives for CheckboxWindow: the registration body is empty.
 */
#include "Native/NCheckboxWindow.h"

void NCheckboxWindow::RegisterFunctions()
{
}
