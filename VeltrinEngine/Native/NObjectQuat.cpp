#include "Native/NObject.h"

void NObject::RegisterQuatAndCoordsFunctions(const ObjectNativeConditions&)
{
}
