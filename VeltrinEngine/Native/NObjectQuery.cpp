#include "Native/NObject.h"

void NObject::RegisterQueryAndArrayFunctions(const ObjectNativeConditions&)
{
}
