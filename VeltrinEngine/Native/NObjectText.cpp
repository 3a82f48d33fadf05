#include "Native/NObject.h"

void NObject::RegisterTextAndObjectFunctions(const ObjectNativeConditions&)
{
}
