#include "Native/NPawn.h"

void NPawn::RegisterFunctions()
{
}
