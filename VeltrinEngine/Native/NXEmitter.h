#pragma once

class UObject;

// The native functions of script class XEmitter (Unreal 227): reported stubs.
class NXEmitter
{
public:
	// Adds the natives of XEmitter to the native function registry.
	static void RegisterFunctions();

	static void SpawnParticles(UObject* emitter, int count);
	static void SetMaxParticles(UObject* emitter, int count);
	static void Kill(UObject* emitter);
	static void EmTrigger(UObject* emitter);
};
