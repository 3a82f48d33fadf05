#include "Native/NObject.h"

void NObject::RegisterFunctions()
{
}
