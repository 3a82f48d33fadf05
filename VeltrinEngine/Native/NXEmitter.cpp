/*
 * Registers four XEmitter natives that test the class of their object, log themselves as
 * unimplemented and do nothing more.
 */
#include "Native/NXEmitter.h"

#include "UObject/World/UXParticleEmitter.h"
#include "Utils/Logger.h"
#include "VM/NativeFuncBinders.h"

void NXEmitter::RegisterFunctions()
{
	RegisterVMNativeFunc_2("XEmitter", "SpawnParticles", &NXEmitter::SpawnParticles, 1766);
	RegisterVMNativeFunc_2("XEmitter", "SetMaxParticles", &NXEmitter::SetMaxParticles, 1767);
	RegisterVMNativeFunc_1("XEmitter", "Kill", &NXEmitter::Kill, 1768);
	RegisterVMNativeFunc_1("XEmitter", "EmTrigger", &NXEmitter::EmTrigger, 1769);
}

// Each takes its emitter through the class test, so an object of another class fails as a script error.

void NXEmitter::SpawnParticles(UObject* emitter, int)
{
	// The cast's result is dropped, as only its class test matters. It comes before the log, so an
	// object of the wrong class leaves no message.
	UObject::Cast<UXEmitter>(emitter);
	LogUnimplemented("XEmitter.SpawnParticles() [U227]");
}

// The count is left unnamed because nothing reads it; the emitter keeps its state.
void NXEmitter::SetMaxParticles(UObject* emitter, int)
{
	UObject::Cast<UXEmitter>(emitter);
	LogUnimplemented("XEmitter.SetMaxParticles() [U227]");
}

void NXEmitter::Kill(UObject* emitter)
{
	UObject::Cast<UXEmitter>(emitter);
	LogUnimplemented("XEmitter.Kill() [U227]");
}

void NXEmitter::EmTrigger(UObject* emitter)
{
	UObject::Cast<UXEmitter>(emitter);
	LogUnimplemented("XEmitter.EmTrigger() [U227]");
}
