/*
 * Adds no natives for DumpLocation: the registration body is empty.
 */
#include "Native/NDumpLocation.h"

void NDumpLocation::RegisterFunctions()
{
}
