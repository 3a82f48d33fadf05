#include "Native/NPathNodeIterator.h"

void NPathNodeIterator::RegisterFunctions()
{
}
