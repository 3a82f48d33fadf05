#pragma once

#include <string>

class UObject;

// The native functions of script class ConEventRandomLabel (Deus Ex): the labels the event jumps to.
class NConEventRandomLabel
{
public:
	// Adds the natives of ConEventRandomLabel to the native function registry.
	static void RegisterFunctions();

	static void GetLabelCount(UObject* self, int& result);
	static void GetLabel(UObject* self, int index, std::string& result);
	static void GetRandomLabel(UObject* self, std::string& result);
};
