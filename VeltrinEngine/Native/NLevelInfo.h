#pragma once

#include "Utils/PointRegion.h"
#include "Utils/Vec.h"

#include <optional>
#include <string>

class UObject;

// The native functions of script class LevelInfo.
class NLevelInfo
{
public:
	// Adds the natives of LevelInfo to the native function registry.
	static void RegisterFunctions();

	// The host and port, and the full text, of the URL the level was loaded with.
	static void GetAddressURL(UObject* self, std::string& result);
	static void GetLocalURL(UObject* self, std::string& result);
	static void InitEventManager(UObject* self);

	// Unreal 227: the region of a point in the level of the given LevelInfo; the zero region for None. The
	// 227k form takes an actor that does not change the answer.
	static void GetLocZone(UObject* levelInfo, const vec3& location, PointRegion& result);
	static void GetLocZone(UObject* levelInfo, const vec3& location, std::optional<UObject*> inActor, PointRegion& result);

	// Unreal 227: accepted, not implemented.
	static void AllocateObj(UObject* objectClass, UObject* outer, UObject*& result);
	static void FreeObject(UObject* objectClass, UObject* object);
};
