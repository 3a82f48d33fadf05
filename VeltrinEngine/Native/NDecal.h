#pragma once

#include "Utils/BitfieldBool.h"
#include "Utils/Vec.h"

#include <optional>

class UObject;

// The native functions of script class Decal.
class NDecal
{
public:
	// Adds the natives of Decal to the native function registry; Deus Ex's AttachDecal answers a bool.
	static void RegisterFunctions();

	// The decal's Level on success, else None.
	static void AttachDecal(UObject* self, float traceDistance, std::optional<vec3> direction, UObject*& result);
	static void AttachDecal(UObject* self, float traceDistance, std::optional<vec3> direction, BitfieldBool& result);
	static void DetachDecal(UObject* self);
};
