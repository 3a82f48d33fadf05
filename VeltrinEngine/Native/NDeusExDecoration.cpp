/*
 * Adds no natives for DeusExDecoration: the registration body is empty.
 */
#include "Native/NDeusExDecoration.h"

void NDeusExDecoration::RegisterFunctions()
{
}
