/*
 * Adds no natives for ConEvent: the registration body is empty.
 */
#include "Native/NConEvent.h"

void NConEvent::RegisterFunctions()
{
}
