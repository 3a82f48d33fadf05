#include "Native/NWarpZoneInfo.h"

void NWarpZoneInfo::RegisterFunctions()
{
}
