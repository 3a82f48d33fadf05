/*
 * Registration for WebRequest has an empty body, so nothing is added.
 */
#include "Native/NWebRequest.h"

void NWebRequest::RegisterFunctions()
{
}
