#pragma once

#include <string>

class UObject;

// The native functions of script class StatLogFile: no file is ever opened, written or flushed.
class NStatLogFile
{
public:
	// Adds the natives of StatLogFile to the native function registry, all by name.
	static void RegisterFunctions();

	static void CloseLog(UObject* self);
	static void FileFlush(UObject* self);
	static void FileLog(UObject* self, const std::string& text);
	static void GetChecksum(UObject* self, std::string& checksum);
	static void OpenLog(UObject* self);
	static void Watermark(UObject* self, const std::string& text);
};
