/*
 * Nothing is registered for UdpLink by this empty function body.
 */
#include "Native/NUdpLink.h"

void NUdpLink::RegisterFunctions()
{
}
