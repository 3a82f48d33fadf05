#pragma once

#include "UObject/UObject.h"

class NActor
{
public:
	static void RegisterFunctions();

static void Error(UObject* Self, const std::string& S);
static void Spawn(UObject* Self, UObject* SpawnClass, const vec3& SpawnLocation);
static void Spawn_1(UObject* Self, UObject* SpawnClass, const vec3& SpawnLocation, UObject** SpawnOwner);
};
