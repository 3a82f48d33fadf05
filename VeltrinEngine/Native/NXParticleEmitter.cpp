/*
 * Registers two XParticleEmitter natives: one tests its object and logs itself, the other starts
 * an iteration.
 */
#include "Native/NXParticleEmitter.h"

#include "UObject/World/UXParticleEmitter.h"
#include "Utils/Logger.h"
#include "VM/Iterators.h"
#include "VM/NativeFuncBinders.h"

#include <memory>

void NXParticleEmitter::RegisterFunctions()
{
	RegisterVMNativeFunc_3("XParticleEmitter", "SetParticlesProps", &NXParticleEmitter::SetParticlesProps, 1770);
	RegisterVMNativeFunc_2("XParticleEmitter", "AllParticles", &NXParticleEmitter::AllParticles, 1771);
}

void NXParticleEmitter::SetParticlesProps(UObject* emitter, std::optional<float>, std::optional<float>)
{
	UObject::Cast<UXParticleEmitter>(emitter);
	LogUnimplemented("XParticleEmitter.SetParticlesProps() [U227]");
}

// Neither argument is read: the iterator is built without the emitter or the loop variable, so
// particle keeps the value it had.
void NXParticleEmitter::AllParticles(UObject*, UObject*&)
{
	HandOverIterator(std::make_unique<AllParticlesIterator>());
}
