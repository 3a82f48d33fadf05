/*
 * Adds no natives for ConEventRandomLabel: the registration body is empty.
 */
#include "Native/NConEventRandomLabel.h"

void NConEventRandomLabel::RegisterFunctions()
{
}
