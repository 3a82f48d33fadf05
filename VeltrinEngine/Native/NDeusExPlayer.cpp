/*
 * Adds no natives for DeusExPlayer: the registration body is empty.
 */
#include "Native/NDeusExPlayer.h"

void NDeusExPlayer::RegisterFunctions()
{
}
