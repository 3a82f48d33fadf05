/*
 * Registers nothing: RegisterFunctions has an empty body, so calling it has no effect.
 */
#include "Native/NPlayerPawnExt.h"

void NPlayerPawnExt::RegisterFunctions()
{
}
