#include "Native/NConsole.h"

void NConsole::RegisterFunctions()
{
}
