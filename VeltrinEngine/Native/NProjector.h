#pragma once

class UObject;

// The native functions of script class Projector (Unreal 227): reported stubs; projectors project nothing.
class NProjector
{
public:
	// Adds the natives of Projector to the native function registry.
	static void RegisterFunctions();

	static void AttachPrjDecal(UObject* self);
	static void DeattachPrjDecal(UObject* self);
	static void AttachActor(UObject* self, UObject* actor);
	static void DeattachActor(UObject* self, UObject* actor);
	static void DeattachAllActors(UObject* self);
};
