#pragma once

#include <string>

class UObject;

// The native functions of script class StatLog. The engine keeps no statistics log: each native does
// nothing or gives a fixed text, so scripts that log statistics run on.
class NStatLog
{
public:
	// Adds the natives of StatLog to the native function registry, all by name.
	static void RegisterFunctions();

	static void BatchLocal();
	static void BrowseRelativeLocalURL(const std::string& url);
	static void ExecuteLocalLogBatcher(UObject* self);
	static void ExecuteSilentLogBatcher(UObject* self);
	static void ExecuteWorldLogBatcher(UObject* self);
	static void GetGMTRef(UObject* self, std::string& result);
	static void GetMapFileName(UObject* self, std::string& result);
	static void GetPlayerChecksum(UObject* self, UObject* player, std::string& checksum);
	static void InitialCheck(UObject* self, UObject* game);
	static void LogMutator(UObject* self, UObject* mutator);
};
