#pragma once

#include <cstdint>
#include <optional>
#include <string>

class UObject;

// The native functions of script class GameDirectory: each casts Self to UDXGameDirectory and calls its
// operation of the same name.
class NGameDirectory
{
public:
	// Adds the natives of GameDirectory to the native function registry.
	static void RegisterFunctions();

	static void GetGameDirectory(UObject* self);
	static void GetNewSaveFileIndex(UObject* self, int& result);
	static void GenerateSaveFilename(UObject* self, int slot, std::string& result);
	static void GenerateNewSaveFilename(UObject* self, std::optional<int> slot, std::string& result);
	static void GetDirCount(UObject* self, int& result);
	static void GetDirFilename(UObject* self, int index, std::string& result);
	static void SetDirType(UObject* self, uint8_t type);
	static void SetDirFilter(UObject* self, const std::string& filter);
	static void GetSaveInfo(UObject* self, int slot, UObject*& result);
	static void GetSaveInfoFromDirectoryIndex(UObject* self, int slot, UObject*& result);
	static void GetTempSaveInfo(UObject* self, UObject*& result);
	static void DeleteSaveInfo(UObject* self, UObject* info);
	static void PurgeAllSaveInfo(UObject* self);
	static void GetSaveFreeSpace(UObject* self, int& result);
	static void GetSaveDirectorySize(UObject* self, int slot, int& result);
};
