#include "Native/NObject.h"

void NObject::RegisterMathFunctions(const ObjectNativeConditions&)
{
}
