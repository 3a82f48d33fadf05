#pragma once

class UObject;

// The native function of script class ParticleIterator (Deus Ex), which only reports itself.
class NParticleIterator
{
public:
	// Adds the natives of ParticleIterator to the native function registry.
	static void RegisterFunctions();

	static void UpdateParticles(UObject* self, float deltaTime);
};
