#include "Native/NNavigationPoint.h"

void NNavigationPoint::RegisterFunctions()
{
}
