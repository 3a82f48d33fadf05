#include "Native/NActor.h"

void NActor::RegisterFunctions()
{
	RegisterTraceAndIteratorFunctions();
}
