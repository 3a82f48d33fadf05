/*
 * Adds no natives for ModalWindow: the registration body is empty.
 */
#include "Native/NModalWindow.h"

void NModalWindow::RegisterFunctions()
{
}
