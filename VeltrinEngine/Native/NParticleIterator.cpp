/*
 * Registers nothing: the registration function for ParticleIterator has an empty body.
 */
#include "Native/NParticleIterator.h"

void NParticleIterator::RegisterFunctions()
{
}
