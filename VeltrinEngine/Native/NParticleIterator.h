#pragma once

// The native functions of script class ParticleIterator.
class NParticleIterator
{
public:
	// Adds the natives of ParticleIterator to the native function registry.
	static void RegisterFunctions();
};
