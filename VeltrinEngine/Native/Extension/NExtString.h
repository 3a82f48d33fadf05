#pragma once

#include <string>

class UObject;

// The native functions of script class ExtString (Deus Ex): each casts Self to UDXExtString and calls
// its operation of the same name.
class NExtString
{
public:
	// Adds the natives of ExtString to the native function registry.
	static void RegisterFunctions();

	static void SetText(UObject* self, const std::string& text);
	static void AppendText(UObject* self, const std::string& text);
	static void GetText(UObject* self, std::string& result);
	static void GetTextLength(UObject* self, int& result);
	static void GetTextPart(UObject* self, int start, int count, std::string& part, int& result);
	static void GetFirstTextPart(UObject* self, std::string& part, int& result);
	static void GetNextTextPart(UObject* self, std::string& part, int& result);
};
