/*
 * Gives UPlayerPawn::LoadConfig an empty body, so calling it changes nothing.
 */
#include "UObject/UPawn.h"

void UPlayerPawn::LoadConfig()
{
}
