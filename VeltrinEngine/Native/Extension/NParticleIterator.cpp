/*
 * Registers index 3017 for a handler that ignores its arguments and only logs the call as
 * unimplemented.
 */
#include "Native/Extension/NParticleIterator.h"

#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NParticleIterator::RegisterFunctions()
{
	RegisterVMNativeFunc_1("ParticleIterator", "UpdateParticles", &NParticleIterator::UpdateParticles, 3017);
}

void NParticleIterator::UpdateParticles(UObject*, float)
{
	LogUnimplemented("ParticleIterator.UpdateParticles");
}
