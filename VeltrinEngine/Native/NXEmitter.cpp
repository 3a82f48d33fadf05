#include "Native/NXEmitter.h"

void NXEmitter::RegisterFunctions()
{
}
