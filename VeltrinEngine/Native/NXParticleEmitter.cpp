#include "Native/NXParticleEmitter.h"

void NXParticleEmitter::RegisterFunctions()
{
}
