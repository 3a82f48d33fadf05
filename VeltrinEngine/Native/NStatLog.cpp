#include "Native/NStatLog.h"

void NStatLog::RegisterFunctions()
{
}
