#include "Native/NLevelInfo.h"

void NLevelInfo::RegisterFunctions()
{
}
