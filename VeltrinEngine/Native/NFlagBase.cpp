/*
 * Adds no natives for FlagBase: the registration body is empty.
 */
#include "Native/NFlagBase.h"

void NFlagBase::RegisterFunctions()
{
}
