/*
 * Calling this registration has no effect, since its body is empty.
 */
#include "Native/NTimeDemo.h"

void NTimeDemo::RegisterFunctions()
{
}
