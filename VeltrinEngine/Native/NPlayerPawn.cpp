#include "Native/NPlayerPawn.h"

void NPlayerPawn::RegisterFunctions()
{
}
