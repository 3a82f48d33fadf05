#include "Native/NProjector.h"

void NProjector::RegisterFunctions()
{
}
