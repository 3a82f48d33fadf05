#include "Native/NCommandlet.h"

void NCommandlet::RegisterFunctions()
{
}
