#include "Native/NGameInfo.h"

void NGameInfo::RegisterFunctions()
{
}
