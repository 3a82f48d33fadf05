#pragma once

#include <string>

class UObject;

// The native functions of script class TimeDemo (Deus Ex), which has no native class. Time demos are not
// recorded: no file is opened or written.
class NTimeDemo
{
public:
	// Adds the natives of TimeDemo to the native function registry, all by name.
	static void RegisterFunctions();

	static void CloseFile(UObject* self);
	static void OpenFile(UObject* self);
	static void WriteToFile(UObject* self, const std::string& text);
};
