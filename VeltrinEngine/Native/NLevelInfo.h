#pragma once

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

	// Unreal 227: accepted, not implemented.
	static void AllocateObj(UObject* objectClass, UObject* outer, UObject*& result);
	static void FreeObject(UObject* objectClass, UObject* object);
};
