#pragma once

#include "Utils/BitfieldBool.h"

#include <string>

class UObject;

// The native functions of script class DumpLocation (Deus Ex), which has no native class. The engine keeps
// no dump files: every native reports itself once and leaves its result at the default.
class NDumpLocation
{
public:
	// Adds the natives of DumpLocation to the native function registry, under 3020 to 3040.
	static void RegisterFunctions();

	static void GetFirstDumpFile(UObject* self, std::string& result);
	static void GetNextDumpFile(UObject* self, std::string& result);
	static void GetDumpFileIndex(UObject* self, int& result);
	static void GetDumpFileCount(UObject* self, int& result);
	static void OpenDumpFile(UObject* self, const std::string& fileName, BitfieldBool& result);
	static void CloseDumpFile(UObject* self);
	static void DeleteDumpFile(UObject* self, const std::string& fileName);
	static void GetFirstDumpFileLocation(UObject* self, BitfieldBool& result);
	static void GetNextDumpFileLocation(UObject* self, BitfieldBool& result);
	static void GetDumpLocationIndex(UObject* self, int& result);
	static void SelectDumpFileLocation(UObject* self, int dumpLocationID, BitfieldBool& result);
	static void GetDumpFileLocationInfo(UObject* self);
	static void DeleteDumpFileLocation(UObject* self, int dumpLocationID);
	static void AddDumpFileLocation(UObject* self, const std::string& fileName, const std::string& locationName, const std::string& description);
	static void GetNextDumpFileLocationID(UObject* self, int& result);
	static void GetCurrentUser(UObject* self, std::string& result);
	static void SetPlayer(UObject* self, UObject* player);
	static void SaveLocation(UObject* self);
	static void LoadLocation(UObject* self);
	static void HasLocationBeenSaved(UObject* self, BitfieldBool& result);
	static void GetDumpFileLocationCount(UObject* self, const std::string& fileName, int& result);
};
