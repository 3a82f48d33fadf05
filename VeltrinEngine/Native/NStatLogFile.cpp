#include "Native/NStatLogFile.h"

void NStatLogFile::RegisterFunctions()
{
}
