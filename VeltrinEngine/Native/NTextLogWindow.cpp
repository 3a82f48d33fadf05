/*
 * With an empty body, registration adds nothing for TextLogWindow.
 */
#include "Native/NTextLogWindow.h"

void NTextLogWindow::RegisterFunctions()
{
}
