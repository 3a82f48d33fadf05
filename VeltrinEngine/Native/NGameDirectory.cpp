/*
 * Adds no natives for GameDirectory: the registration body is empty.
 */
#include "Native/NGameDirectory.h"

void NGameDirectory::RegisterFunctions()
{
}
