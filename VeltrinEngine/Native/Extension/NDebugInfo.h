#pragma once

#include <string>

class UObject;

// The native functions of script class DebugInfo (Deus Ex), which has no native class: reported stubs.
class NDebugInfo
{
public:
	// Adds the natives of DebugInfo to the native function registry.
	static void RegisterFunctions();

	static void AddTimingData(UObject* self, const std::string& objectName, const std::string& objectClass, int timingCount);
	static void Command(UObject* self, const std::string& command);
	static void SetString(UObject* self, const std::string& key, const std::string& value);
	static void GetString(UObject* self, const std::string& key, std::string& result);
};
