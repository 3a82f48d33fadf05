/*
 * Adds no natives for InternetLink: the registration body is empty.
 */
#include "Native/NInternetLink.h"

void NInternetLink::RegisterFunctions()
{
}
