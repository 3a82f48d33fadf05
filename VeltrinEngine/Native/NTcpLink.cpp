/*
 * The registration body is empty, so calling it adds no natives.
 */
#include "Native/NTcpLink.h"

void NTcpLink::RegisterFunctions()
{
}
