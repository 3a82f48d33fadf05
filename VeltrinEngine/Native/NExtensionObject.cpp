/*
 * Adds no natives for ExtensionObject: the registration body is empty.
 */
#include "Native/NExtensionObject.h"

void NExtensionObject::RegisterFunctions()
{
}
