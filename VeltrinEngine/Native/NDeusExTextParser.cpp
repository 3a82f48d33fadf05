/*
 * Adds no natives for DeusExTextParser: the registration body is empty.
 */
#include "Native/NDeusExTextParser.h"

void NDeusExTextParser::RegisterFunctions()
{
}
