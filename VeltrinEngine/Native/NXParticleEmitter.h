#pragma once

// The native functions of script class XParticleEmitter.
class NXParticleEmitter
{
public:
	// Adds the natives of XParticleEmitter to the native function registry.
	static void RegisterFunctions();
};
