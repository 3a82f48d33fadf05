/*
 * Adds no natives for ExtString: the registration body is empty.
 */
#include "Native/NExtString.h"

void NExtString::RegisterFunctions()
{
}
