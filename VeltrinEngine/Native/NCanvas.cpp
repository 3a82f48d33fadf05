#include "Native/NCanvas.h"

void NCanvas::RegisterFunctions()
{
}
