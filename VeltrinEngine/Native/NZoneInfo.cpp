#include "Native/NZoneInfo.h"

void NZoneInfo::RegisterFunctions()
{
}
