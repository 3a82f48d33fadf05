/*
 * Adds no natives for GC: the registration body is empty.
 */
#include "Native/NGC.h"

void NGC::RegisterFunctions()
{
}
