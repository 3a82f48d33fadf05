/*
 * An empty registration body: calling it adds no natives for WebResponse.
 */
#include "Native/NWebResponse.h"

void NWebResponse::RegisterFunctions()
{
}
