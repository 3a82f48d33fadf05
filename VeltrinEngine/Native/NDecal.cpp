#include "Native/NDecal.h"

void NDecal::RegisterFunctions()
{
}
