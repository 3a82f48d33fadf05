#pragma once

#include <optional>

class UObject;

// The native functions of script class XParticleEmitter (Unreal 227). Emitters emit nothing: the natives
// report themselves, and the particle iteration ends at once.
class NXParticleEmitter
{
public:
	// Adds the natives of XParticleEmitter to the native function registry.
	static void RegisterFunctions();

	static void SetParticlesProps(UObject* emitter, std::optional<float> speed, std::optional<float> size);
	static void AllParticles(UObject* emitter, UObject*& particle);
};
