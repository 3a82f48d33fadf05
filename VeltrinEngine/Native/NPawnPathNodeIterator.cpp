#include "Native/NPawnPathNodeIterator.h"

void NPawnPathNodeIterator::RegisterFunctions()
{
}
