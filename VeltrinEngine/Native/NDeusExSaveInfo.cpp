/*
 * Adds no natives for DeusExSaveInfo: the registration body is empty.
 */
#include "Native/NDeusExSaveInfo.h"

void NDeusExSaveInfo::RegisterFunctions()
{
}
