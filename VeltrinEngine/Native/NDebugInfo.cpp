/*
 * Adds no natives for DebugInfo: the registration body is empty.
 */
#include "Native/NDebugInfo.h"

void NDebugInfo::RegisterFunctions()
{
}
